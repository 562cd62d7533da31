#pragma once
// QZ_FOR_EACH(m, (a, b), (c, d), ...) expands to m(a, b) m(c, d) ...: each argument is a
// parenthesised list that becomes m's arguments. Up to 256 arguments; none gives nothing.

#define QZ_FOR_EACH(m, ...) __VA_OPT__(QZ_FOR_EACH_EXPAND(QZ_FOR_EACH_STEP(m, __VA_ARGS__)))

#define QZ_FOR_EACH_STEP(m, arguments, ...)                                                                  \
    m arguments __VA_OPT__(QZ_FOR_EACH_AGAIN QZ_FOR_EACH_PARENS(m, __VA_ARGS__))
#define QZ_FOR_EACH_AGAIN() QZ_FOR_EACH_STEP
#define QZ_FOR_EACH_PARENS ()

// Each level rescans its argument four times: 4^4 rescans, one per element.
#define QZ_FOR_EACH_EXPAND(...)                                                                              \
    QZ_FOR_EACH_EXPAND3(QZ_FOR_EACH_EXPAND3(QZ_FOR_EACH_EXPAND3(QZ_FOR_EACH_EXPAND3(__VA_ARGS__))))
#define QZ_FOR_EACH_EXPAND3(...)                                                                             \
    QZ_FOR_EACH_EXPAND2(QZ_FOR_EACH_EXPAND2(QZ_FOR_EACH_EXPAND2(QZ_FOR_EACH_EXPAND2(__VA_ARGS__))))
#define QZ_FOR_EACH_EXPAND2(...)                                                                             \
    QZ_FOR_EACH_EXPAND1(QZ_FOR_EACH_EXPAND1(QZ_FOR_EACH_EXPAND1(QZ_FOR_EACH_EXPAND1(__VA_ARGS__))))
#define QZ_FOR_EACH_EXPAND1(...) __VA_ARGS__
