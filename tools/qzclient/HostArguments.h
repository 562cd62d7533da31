#pragma once
// The host's arguments of one member, made from the command line as a script host makes them:
// one variable per declared parameter, passed by reference and named as written. An object
// parameter given on the command line gets a new object of its declared type, created by
// ProgID; one that is not given stays an empty reference.

#include "CommandLine.h"
#include "qzcom/Com.h"

#include <vector>

namespace qzclient {

class HostArguments {
public:
    // Matches every assignment to a declared parameter of member (case ignored); a name that
    // matches none, or a property of a parameter that is no object, is a UsageError.
    HostArguments(const qz::MemberDesc& member, const std::vector<Assignment>& assignments);
    ~HostArguments();
    HostArguments(const HostArguments&) = delete;
    HostArguments& operator=(const HostArguments&) = delete;

    // Creates the objects and sets their values and properties; a value or property that the
    // object refuses is a UsageError.
    void build();

    // Calls the member on object with every parameter, named; the reply.
    qz::Variant call(IDispatch* object, std::u16string_view memberName);

private:
    struct Parameter {
        const qz::ParamDesc* desc;
        std::u16string name; // as the command line writes it, else as declared
        std::vector<const Assignment*> assignments;
        IDispatch* object = nullptr; // owned; the variable an object parameter passes
        qz::Variant value;           // the variable of any other parameter
    };
    void buildObject(Parameter& parameter);

    std::vector<Parameter> parameters_;
};

} // namespace qzclient
