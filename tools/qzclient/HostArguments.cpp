/*
 * Turns the command line's assignments into the by-reference arguments of one late-bound call. The
 * constructor matches assignments to declared parameters, build() creates the objects and fills in
 * the values, and call() passes the addresses of those same variables, so they run in that order.
 * Only pointers to the parameter descriptions and to the assignments are kept, so both must
 * outlive the HostArguments. A value or property that an object refuses is reported with the text
 * of the assignment it came from.
 */
#include "HostArguments.h"

#include "Automation.h"
#include "TypeLookup.h"

namespace qzclient {

namespace {

std::string utf8(std::u16string_view text) {
    return qz::toUtf8(text);
}

// A failure of the object while the command line's value is set: the value does not fit.
template <class Body>
void asUsage(const Assignment& assignment, Body&& body) {
    try {
        body();
    } catch (const qz::RuntimeError& error) {
        throw UsageError(assignment.text + ": error " + std::to_string(error.number()) + ": " +
                         utf8(error.description()));
    }
}

// Whatever is not null goes out as a string, with no conversion to the declared type here: ARG=12
// passes the text "12".
qz::Variant valueOf(const Assignment& assignment) {
    return assignment.null ? qz::Variant::null() : qz::Variant::fromString(assignment.value);
}

// The declared type of a property: its get's result, else what its let or set takes.
const qz::TypeDesc* propertyType(const qz::InterfaceDesc& desc, std::u16string_view name) {
    // The result points into desc. A property that has only a get is found too, so finding a type
    // does not prove that the property can be set.
    if (const qz::MemberDesc* get = findMember(desc, name, qz::MemberKind::Get))
        return &get->result;
    // The value being assigned is the last parameter of a let or set; the indexes of an indexed
    // property come before it.
    for (const qz::MemberKind kind : {qz::MemberKind::Set, qz::MemberKind::Let})
        if (const qz::MemberDesc* put = findMember(desc, name, kind); put && !put->params.empty())
            return &put->params.back().type;
    return nullptr;
}

UsageError noSuchProperty(const qz::InterfaceDesc& desc, const Assignment& assignment) {
    return UsageError(assignment.text + ": a " + utf8(desc.name) + " has no property " +
                      utf8(assignment.property));
}

// Sets the value of a new wrapper: its Value property, left alone for null.
void setValue(IDispatch* object, const Assignment& assignment) {
    // The Value property is looked for before null is considered, so a null given to an object
    // without one is still a UsageError.
    const qz::InterfaceDesc& desc = descriptionOf(object);
    if (!findMember(desc, u"Value", qz::MemberKind::Let))
        throw UsageError(assignment.text + ": a " + utf8(desc.name) +
                         " takes no value; set its properties as ARG.PROPERTY=VALUE");
    if (!assignment.null)
        asUsage(assignment, [&] { qz::putProperty(object, u"Value", valueOf(assignment)); });
}

void setProperty(IDispatch* object, const Assignment& assignment) {
    const qz::InterfaceDesc& desc = descriptionOf(object);
    const qz::TypeDesc* type = propertyType(desc, assignment.property);
    if (!type)
        throw noSuchProperty(desc, assignment);
    // A scalar property takes the text, or Null, directly. An object property gets a new wrapper
    // of its declared type; for null the wrapper is still created and assigned, with its Value
    // untouched.
    if (!type->isObject()) {
        asUsage(assignment, [&] { qz::putProperty(object, assignment.property, valueOf(assignment)); });
        return;
    }
    // Outside asUsage on purpose of meaning: a class that cannot be created stays a RuntimeError,
    // as the command line's value is not what failed.
    const qz::ComPtr<IDispatch> wrapper = createDeclared(*type);
    setValue(wrapper.get(), assignment);
    asUsage(assignment,
            [&] { qz::putRefProperty(object, assignment.property, qz::Variant::fromObject(wrapper.get())); });
}

} // namespace

HostArguments::HostArguments(const qz::MemberDesc& member, const std::vector<Assignment>& assignments) {
    for (const qz::ParamDesc& desc : member.params)
        parameters_.push_back(Parameter{&desc, desc.name, {}, nullptr, {}});
    for (const Assignment& assignment : assignments) {
        Parameter* match = nullptr;
        for (Parameter& parameter : parameters_)
            if (qz::sameName(parameter.desc->name, assignment.argument))
                match = &parameter;
        if (!match)
            throw UsageError(assignment.text + ": " + utf8(member.name) + " has no parameter " +
                             utf8(assignment.argument));
        if (!assignment.property.empty()) {
            if (!match->desc->type.isObject())
                throw UsageError(assignment.text + ": " + utf8(match->desc->name) + " is a " +
                                 utf8(typeText(match->desc->type)) + ", which has no properties");
            // Checked here when the type is known already, before the library starts.
            const qz::InterfaceDesc* type = interfaceWithId(match->desc->type.iid);
            // No type is found while no loaded library describes the interface; the check then
            // falls to setProperty, during build().
            if (type && !propertyType(*type, assignment.property))
                throw noSuchProperty(*type, assignment);
        }
        // A parameter may be assigned several times. Each assignment is kept in order and the last
        // spelling becomes the name: a=1 A=2 is passed as A.
        match->name = assignment.argument;
        match->assignments.push_back(&assignment);
    }
}

// Releases whatever each variable holds now, which after call() may be a reference the member put
// there in place of the one built.
HostArguments::~HostArguments() {
    for (Parameter& parameter : parameters_)
        if (parameter.object)
            parameter.object->Release();
}

void HostArguments::build() {
    for (Parameter& parameter : parameters_) {
        // A parameter not given keeps its null reference or default Variant, and call() still
        // passes it.
        if (parameter.assignments.empty())
            continue;
        // An object takes its assignments one after another; for any other parameter the last one
        // wins, so a=1 A=2 gives "2".
        if (parameter.desc->type.isObject())
            buildObject(parameter);
        else
            parameter.value = valueOf(*parameter.assignments.back());
    }
}

void HostArguments::buildObject(Parameter& parameter) {
    const qz::ComPtr<IDispatch> object = createDeclared(parameter.desc->type);
    for (const Assignment* assignment : parameter.assignments) {
        if (assignment->property.empty())
            setValue(object.get(), *assignment);
        else
            setProperty(object.get(), *assignment);
    }
    // The copy adds a reference and detach() hands that one to the parameter, while the local
    // pointer releases its own. Stored only after every assignment has succeeded; if one throws,
    // the local pointer frees the object and the parameter stays null.
    parameter.object = qz::ComPtr<IDispatch>(object).detach();
}

qz::Variant HostArguments::call(IDispatch* object, std::u16string_view memberName) {
    std::vector<std::u16string> names;
    // These VARIANTs own nothing: they point into parameters_, which must not change size during
    // the call, and they need no VariantClear. Names and arguments are filled in step, so equal
    // positions belong together.
    std::vector<VARIANT> arguments;
    for (Parameter& parameter : parameters_) {
        names.push_back(parameter.name);
        VARIANT argument;
        VariantInit(&argument);
        if (parameter.desc->type.isObject()) {
            argument.vt = VT_BYREF | VT_DISPATCH;
            argument.ppdispVal = &parameter.object;
        } else {
            argument.vt = VT_BYREF | VT_VARIANT;
            argument.pvarVal = parameter.value.get();
        }
        arguments.push_back(argument);
    }
    return invokeNamed(object, memberName, DISPATCH_METHOD, names, arguments);
}

} // namespace qzclient
