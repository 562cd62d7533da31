/*
 * Writes an automation value as an indented tree by recursion: scalars become one line, while
 * arrays and objects come back to the same entry for each element or property, one level deeper.
 * Objects are read through their type description, so writing one runs its property gets. A
 * runtime error raised by a get is written in place of the value, and the remaining output still
 * follows.
 */
#include "ValueText.h"

#include "Automation.h"
#include "TypeLookup.h"

#include <charconv>
#include <cstdio>

namespace qzclient {

namespace {

// Deeper than this a record that holds itself would never end.
constexpr int maxDepth = 16;

// Each level is two blanks: indent 2 with label codice puts four blanks before "codice: ".
void line(std::ostream& out, int indent, std::string_view label, std::string_view text) {
    out << std::string(static_cast<std::size_t>(indent) * 2, ' ') << label << ": " << text << "\n";
}

std::string doubleText(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string errorText(const qz::RuntimeError& error) {
    return "error " + std::to_string(error.number()) + " " + qz::toUtf8(error.source()) + ": " +
           qz::toUtf8(error.description());
}

// The class name behind an object's interface, else the interface's name.
std::string className(const qz::InterfaceDesc& desc) {
    // The class is known only while a loaded library declares it, hence the fallback.
    if (const std::optional<DeclaredClass> declared = classOf(desc.iid))
        return qz::toUtf8(declared->name);
    return qz::toUtf8(desc.name);
}

class Writer {
public:
    explicit Writer(std::ostream& out)
        : out_(out) {}

    void value(std::string_view label, const VARIANT& raw, int indent) {
        // A view that is not cleared here, so raw must stay alive until the value is written.
        const VARIANT v = qz::derefView(raw);
        // VT_ARRAY is a flag joined to the element type, so it is tested before the switch, which
        // compares the whole vt. A byte array has vt 0x2011 and would otherwise end in the default
        // case.
        if (v.vt & VT_ARRAY) {
            array(label, v, indent);
            return;
        }
        switch (v.vt) {
        case VT_EMPTY:
            return line(out_, indent, label, "Empty");
        case VT_NULL:
            return line(out_, indent, label, "Null");
        case VT_I2:
            return line(out_, indent, label, std::to_string(v.iVal));
        case VT_I4:
            return line(out_, indent, label, std::to_string(v.lVal));
        case VT_UI1:
            return line(out_, indent, label, std::to_string(v.bVal));
        case VT_R8:
            return line(out_, indent, label, doubleText(v.dblVal));
        // VARIANT_BOOL's true is -1; any nonzero value is written as True.
        case VT_BOOL:
            return line(out_, indent, label, v.boolVal ? "True" : "False");
        case VT_BSTR:
            return line(out_, indent, label, quoted(qz::bstrView(v.bstrVal)));
        case VT_DISPATCH:
            return object(label, v.pdispVal, indent);
        case VT_UNKNOWN: {
            // A null IUnknown goes on to object() and is written as Nothing; only a real object
            // that lacks IDispatch gets the other text.
            const qz::ComPtr<IDispatch> dispatch = qz::queryInterface<IDispatch>(v.punkVal);
            return dispatch || !v.punkVal ? object(label, dispatch.get(), indent)
                                          : line(out_, indent, label, "object without IDispatch");
        }
        // Types not handled above show only their code: a VT_DATE is written as "value of type
        // 0x0007".
        default: {
            char text[40];
            std::snprintf(text, sizeof text, "value of type 0x%04X", static_cast<unsigned>(v.vt));
            return line(out_, indent, label, text);
        }
        }
    }

private:
    void array(std::string_view label, const VARIANT& v, int indent) {
        const qz::SafeArray copy = qz::SafeArray::copyOf(v.parray);
        if (!copy)
            return line(out_, indent, label, "array(0)");
        if (copy.elementType() == VT_UI1) {
            std::string text = "bytes(" + std::to_string(copy.count()) + ")";
            // Room for a blank, two digits and the terminating zero. The bytes 0A FF give
            // "bytes(2) 0a ff".
            char hex[4];
            for (const std::uint8_t byte : copy.toBytes()) {
                std::snprintf(hex, sizeof hex, " %02x", byte);
                text += hex;
            }
            return line(out_, indent, label, text);
        }
        line(out_, indent, label, "array(" + std::to_string(copy.count()) + ")");
        // Labels use the array's own bounds, so an array from 1 to 3 shows [1], [2] and [3].
        for (LONG i = copy.lowerBound(); i <= copy.upperBound(); ++i)
            value("[" + std::to_string(i) + "]", copy.at(i).raw(), indent + 1);
    }

    void object(std::string_view label, IDispatch* object, int indent) {
        if (!object)
            return line(out_, indent, label, "Nothing");
        const qz::InterfaceDesc* desc = qz::describeObject(object);
        if (!desc)
            return line(out_, indent, label, "object without type information");
        // A wrapper is written as the value it holds.
        const qz::MemberDesc* held = findMember(*desc, u"Value", qz::MemberKind::Get);
        const qz::MemberDesc* isNull = findMember(*desc, u"IsNull", qz::MemberKind::Get);
        // An object counts as a wrapper when it has gets for both Value and IsNull. IsNull is read
        // first, so Value is not asked of a null wrapper. The held value takes the wrapper's own
        // label and indent, leaving no trace of the wrapper.
        if (held && isNull) {
            try {
                if (getById(object, isNull->dispid).toBool())
                    return line(out_, indent, label, "null");
                return value(label, getById(object, held->dispid).raw(), indent);
            } catch (const qz::RuntimeError& error) {
                return line(out_, indent, label, errorText(error));
            }
        }
        // The indent doubles as the depth. From level 16 on, a record is cut to its class name and
        // " ...", which ends a cycle of records; wrappers were dealt with above and still show
        // their value.
        if (indent >= maxDepth)
            return line(out_, indent, label, className(*desc) + " ...");
        line(out_, indent, label, className(*desc));
        for (const qz::MemberDesc& member : desc->members) {
            // Lets, sets and methods are skipped, and so are gets that need arguments, since there
            // are none to give.
            if (member.kind != qz::MemberKind::Get || !member.params.empty())
                continue;
            const std::string name = qz::toUtf8(member.name);
            // Caught for each property, so one that fails costs only its own line.
            try {
                value(name, getById(object, member.dispid).raw(), indent + 1);
            } catch (const qz::RuntimeError& error) {
                line(out_, indent + 1, name, errorText(error));
            }
        }
    }

    std::ostream& out_;
};

} // namespace

void writeValue(std::ostream& out, std::string_view label, const VARIANT& value, int indent) {
    Writer(out).value(label, value, indent);
}

// Works on UTF-16 units and converts to UTF-8 once at the end. Escaping the backslash keeps a
// typed \n, written \\n, apart from a real line feed, written \n.
std::string quoted(std::u16string_view text) {
    const auto isHigh = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
    const auto isLow = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
    std::u16string escaped;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        switch (c) {
        case u'"':
            escaped += u"\\\"";
            break;
        case u'\\':
            escaped += u"\\\\";
            break;
        case u'\r':
            escaped += u"\\r";
            break;
        case u'\n':
            escaped += u"\\n";
            break;
        case u'\t':
            escaped += u"\\t";
            break;
        default:
            if (isHigh(c) && i + 1 < text.size() && isLow(text[i + 1])) {
                escaped += c;
                escaped += text[++i];
            } else if (c < 0x20 || c == 0x7F || isHigh(c) || isLow(c)) {
                char code[8];
                std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(c));
                escaped += qz::fromUtf8(code);
            } else {
                escaped += c;
            }
        }
    }
    return "\"" + qz::toUtf8(escaped) + "\"";
}

} // namespace qzclient
