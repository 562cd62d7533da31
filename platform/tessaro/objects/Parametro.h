#pragma once
// The parameter object: type name, wire name, value, auxiliary text and number.

#include "qzcom/Object.h"
#include "tessaro/Parametro.h"

#include <string>

namespace qz::tessaro {

// How the gate reads a parameter object that Tessaro made, without the copies that its public
// members make; known only inside Tessaro.so.
struct IParameterContent : IUnknown {
    QZ_INTERFACE(IParameterContent, "{EA71AF95-CE43-4974-9ED0-89889155E15D}")
    virtual const std::u16string& typeName() const = 0;
    virtual const std::u16string& wireName() const = 0;
};

class Parametro : public Object<Parametro, _Parametro, IParameterContent> {
public:
    HRESULT get_TypeName(BSTR* result) override;
    HRESULT put_TypeName(BSTR value) override;
    HRESULT get_WireName(BSTR* result) override;
    HRESULT put_WireName(BSTR value) override;
    HRESULT get_Value(VARIANT* result) override;
    HRESULT put_Value(VARIANT value) override;
    HRESULT get_AuxText(BSTR* result) override;
    HRESULT put_AuxText(BSTR value) override;
    HRESULT get_AuxNumber(LONG* result) override;
    HRESULT put_AuxNumber(LONG value) override;

    const std::u16string& typeName() const override { return typeName_; }
    const std::u16string& wireName() const override { return wireName_; }

    // For the gate's result object.
    void setTypeName(std::u16string name) { typeName_ = std::move(name); }
    void setValue(Variant value) { value_ = std::move(value); }

private:
    std::u16string typeName_;
    std::u16string wireName_;
    Variant value_;
    std::u16string auxText_;
    LONG auxNumber_ = 0;
};

} // namespace qz::tessaro
