#pragma once
// QZ_VORTAK driven as a script host drives it, against the loopback service: the entry class
// created by ProgID and started, the stub taken from it, and each call made through IDispatch
// (the member's dispatch identifier looked up once, an Invoke per call) with arguments that are
// Variants, passed by reference, of value wrappers that the host creates for that call.

#include "Loopback.h"
#include "qzcom/Com.h"
#include "tessaro/wire/Client.h"
#include "tessaro/wire/Envelope.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace qz::bench {

// The entry class started on the loopback service's configuration, and its stub.
struct HostSession {
    ComPtr<IDispatch> vortak;
    ComPtr<IDispatch> stub;

    explicit HostSession(const Loopback& loopback) {
        std::filesystem::create_directory(loopback.folder / "log");
        vortak = createObject<IDispatch>(u"QZ_VORTAK.C_QZ_VORTAK");
        putProperty(vortak.get(), u"PercorsoXML", Variant::fromString(fromUtf8(loopback.folder.string())));
        putProperty(vortak.get(), u"NomeFileXML", Variant::fromString(u"gateway.xml"));
        putProperty(vortak.get(), u"PercorsoLOG",
                    Variant::fromString(fromUtf8((loopback.folder / "log").string())));
        callMethod(vortak.get(), u"InizializzazioneQZ");
        stub = getProperty(vortak.get(), u"QZ_Stub").toObject();
        if (!stub)
            throw std::runtime_error("InizializzazioneQZ made no stub");
    }
};

// One argument as the host holds it: a text or a number, put into a new wrapper for each call.
using HostValue = std::variant<std::u16string, LONG>;

// A named argument of an operation.
struct NamedValue {
    std::u16string name;
    HostValue value;
};

// The body of the request the stub sends for these arguments (another request identifier aside).
inline std::string sameRequest(std::u16string_view operation, const std::vector<NamedValue>& arguments) {
    namespace wire = tessaro::wire;
    wire::Request request{std::u16string(operation), wire::newRequestId(), {}};
    int slot = 1;
    for (const NamedValue& argument : arguments) {
        if (const auto* text = std::get_if<std::u16string>(&argument.value))
            request.parameters.push_back({slot++, argument.name, u"Tessaro.wrappedString", *text});
        else
            request.parameters.push_back({slot++, argument.name, u"Tessaro.wrappedLong",
                                          std::int32_t{std::get<LONG>(argument.value)}});
    }
    return wire::encodeRequest(request);
}

// A member of the stub called as a script host calls it.
class ScriptCall {
public:
    ScriptCall(IDispatch* stub, std::u16string_view member, const std::vector<NamedValue>& arguments)
        : stub_(stub) {
        for (const NamedValue& argument : arguments)
            arguments_.push_back(argument.value);
        member_ = lookUp(stub, member);
        const ComPtr<IDispatch> text = createObject<IDispatch>(u"Tessaro.wrappedString");
        const ComPtr<IDispatch> number = createObject<IDispatch>(u"Tessaro.wrappedLong");
        textValue_ = lookUp(text.get(), u"Value");
        numberValue_ = lookUp(number.get(), u"Value");
    }

    // The call's result (the reply envelope, or Nothing); the previous one is released first.
    const Variant& operator()() {
        result_ = Variant();
        std::vector<Variant> held(arguments_.size());
        for (std::size_t i = 0; i < arguments_.size(); ++i)
            held[i] = wrapperOf(arguments_[i]);
        // Invoke takes the arguments last to first, each a reference to the host's variable.
        std::vector<VARIANT> passed(arguments_.size());
        for (std::size_t i = 0; i < arguments_.size(); ++i) {
            VARIANT& slot = passed[arguments_.size() - 1 - i];
            VariantInit(&slot);
            slot.vt = VT_BYREF | VT_VARIANT;
            slot.pvarVal = held[i].get();
        }
        DISPPARAMS params{passed.data(), nullptr, static_cast<UINT>(passed.size()), 0};
        EXCEPINFO exception{};
        UINT argError = 0;
        const HRESULT hr = stub_->Invoke(member_, IID_NULL, 0, DISPATCH_METHOD, &params, result_.out(),
                                         &exception, &argError);
        if (FAILED(hr))
            throw std::runtime_error("the call failed");
        return result_;
    }
    const Variant& result() const noexcept { return result_; }

private:
    static DISPID lookUp(IDispatch* object, std::u16string_view name) {
        std::u16string text(name);
        LPOLESTR names[] = {text.data()};
        DISPID id = 0;
        if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id)))
            throw std::runtime_error("no member " + toUtf8(name));
        return id;
    }

    // CreateObject("Tessaro.wrapped...") and a let of its Value, as the host's script says.
    Variant wrapperOf(const HostValue& value) const {
        const bool isText = std::holds_alternative<std::u16string>(value);
        ComPtr<IDispatch> wrapper =
            createObject<IDispatch>(isText ? u"Tessaro.wrappedString" : u"Tessaro.wrappedLong");
        Variant content = isText ? Variant::fromString(std::get<std::u16string>(value))
                                 : Variant::fromInt32(std::get<LONG>(value));
        DISPID put = DISPID_PROPERTYPUT;
        DISPPARAMS params{content.get(), &put, 1, 1};
        if (FAILED(wrapper->Invoke(isText ? textValue_ : numberValue_, IID_NULL, 0, DISPATCH_PROPERTYPUT,
                                   &params, nullptr, nullptr, nullptr)))
            throw std::runtime_error("cannot fill a wrapper");
        return Variant::fromObject(wrapper.get());
    }

    IDispatch* stub_;
    std::vector<HostValue> arguments_;
    DISPID member_ = 0;
    DISPID textValue_ = 0;
    DISPID numberValue_ = 0;
    Variant result_;
};

} // namespace qz::bench
