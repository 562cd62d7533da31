#pragma once
// The port definition, the error detail and the resource report.

#include "qzcom/Object.h"
#include "tessaro/Results.h"
#include "tessaro/wire/Configuration.h"

#include <string>

namespace qz::tessaro {

// How the gate finds the settings inside a port definition; known only inside Tessaro.so, so a
// definition that Tessaro did not make is refused.
struct IPortSettings : IUnknown {
    QZ_INTERFACE(IPortSettings, "{C949F383-18D4-49BB-82DE-069C3E556C71}")
    virtual const wire::Configuration& settings() const = 0;
};

class PortDefinition : public Object<PortDefinition, _PortDefinition, IPortSettings> {
public:
    PortDefinition() = default; // a blank definition, refused by initialise
    explicit PortDefinition(wire::Configuration settings);

    HRESULT get_Address(BSTR* result) override;
    const wire::Configuration& settings() const override { return settings_; }

private:
    wire::Configuration settings_;
};

class ErrorDetail : public Object<ErrorDetail, _ErrorDetail> {
public:
    ErrorDetail() = default;
    explicit ErrorDetail(std::u16string message)
        : message_(std::move(message)) {}

    HRESULT get_Message(BSTR* result) override;

private:
    std::u16string message_;
};

class ResourceReport : public Object<ResourceReport, _ResourceReport> {
public:
    HRESULT get_Status(wrappedLong** result) override;
    HRESULT putref_Status(wrappedLong* value) override;
    HRESULT get_Description(wrappedString** result) override;
    HRESULT putref_Description(wrappedString* value) override;
    HRESULT get_Details(VARIANT* result) override;
    HRESULT put_Details(VARIANT value) override;

private:
    ComPtr<wrappedLong> status_;
    ComPtr<wrappedString> description_;
    Variant details_;
};

} // namespace qz::tessaro
