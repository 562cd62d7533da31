/*
 * Stands in for the far side of the stub, so that tests can choose how a service call ends and
 * then inspect what was sent. The gate records each request, then either fails, or reports an
 * outcome to the logger and hands back the prepared reply. Stub and gate are given the same
 * logger, so the gate's report is visible to the stub. The fixture has to install the scripted
 * services before it creates the logger and the stub.
 */
#include "GatewayFixture.h"

namespace qz::test {

TestErrorDetail::TestErrorDetail(std::u16string message)
    : message_(std::move(message)) {}

HRESULT TestErrorDetail::get_Message(BSTR* result) {
    return boundary([&] { *result = allocBstr(message_); });
}

namespace {
// A null BSTR is COM's way of writing an empty string, so the text getters can answer success
// without allocating anything.
HRESULT none(BSTR* result) {
    *result = nullptr;
    return S_OK;
}
} // namespace

TestResult::TestResult(Variant v)
    : value(std::move(v)) {}
HRESULT TestResult::get_TypeName(BSTR* result) {
    return none(result);
}
HRESULT TestResult::put_TypeName(BSTR) {
    return S_OK;
}
HRESULT TestResult::get_WireName(BSTR* result) {
    return none(result);
}
HRESULT TestResult::put_WireName(BSTR) {
    return S_OK;
}
HRESULT TestResult::get_Value(VARIANT* result) {
    // VariantCopy clears its destination first. An out argument may arrive uninitialised, so it
    // has to be made Empty before the copy.
    VariantInit(result);
    return VariantCopy(result, value.get());
}
HRESULT TestResult::put_Value(VARIANT v) {
    // VariantCopyInd follows a by-reference argument, so the stored value does not depend on a
    // variable of the caller's.
    return VariantCopyInd(value.get(), &v);
}
HRESULT TestResult::get_AuxText(BSTR* result) {
    return none(result);
}
HRESULT TestResult::put_AuxText(BSTR) {
    return S_OK;
}
HRESULT TestResult::get_AuxNumber(LONG* result) {
    *result = 0;
    return S_OK;
}
HRESULT TestResult::put_AuxNumber(LONG) {
    return S_OK;
}

TestGate::TestGate() = default;

HRESULT TestGate::initialise(_PortDefinition*) {
    return S_OK;
}

// The order matters: the request is recorded first, so a call that is told to fail still appears
// in requests. A failure then returns before anything is logged and leaves the result untouched.
HRESULT TestGate::invoke(BSTR* operation, SAFEARRAY** parameters, _Parametro** result) {
    requests.push_back(read(operation, parameters));
    if (failure)
        return raise(*failure);
    if (report && logger)
        tell(*report);
    // The temporary copy adds a reference and detach passes it to the caller, so the gate keeps
    // its own and can give the same reply again.
    if (result)
        *result = ComPtr<_Parametro>(reply).detach();
    return S_OK;
}

void TestGate::tell(const Report& r) {
    VARIANT_BOOL done = VARIANT_FALSE;
    // Clearing comes before the detail and the event, so the new report does not mix with the
    // previous one.
    logger->clearLastError(&done);
    if (r.withDetail)
        logger->putref_ObjErr(ComPtr<IDispatch>(make<TestErrorDetail>(r.detail).get()).inOut());
    Bstr message(r.description), code(decimalText(r.number));
    // Number 0 is written with type 10; any other number, such as 50011, with type 30.
    SHORT type = r.number == 0 ? 10 : 30;
    VARIANT_BOOL show = VARIANT_FALSE;
    logger->WriteEvent(message.inOut(), code.inOut(), &type, &show, &done);
}

// The first slot is noted in filled but not read as a parameter. With bounds 0 to 2 and slot 1
// empty, filled becomes true, false, true if slot 0 holds an object, and parameters has one entry,
// for slot 2. An index into parameters therefore equals the slot less one only when no slot is
// empty. Without an array, lowerBound stays -1.
SentRequest TestGate::read(BSTR* operation, SAFEARRAY** parameters) {
    SentRequest r;
    r.operation = std::u16string(bstrView(operation ? *operation : nullptr));
    if (!parameters || !*parameters)
        return r;
    SafeArray array = SafeArray::copyOf(*parameters);
    r.lowerBound = array.lowerBound();
    for (LONG i = array.lowerBound(); i <= array.upperBound(); ++i) {
        const Variant element = array.at(i);
        const ComPtr<IDispatch> object = element.toObject();
        r.filled.push_back(object != nullptr);
        if (i == array.lowerBound() || !object)
            continue;
        const ComPtr<_Parametro> p = queryInterface<_Parametro>(object.get());
        SentParameter s;
        Bstr text;
        p->get_TypeName(text.out());
        s.typeName = text.str();
        p->get_WireName(text.out());
        s.wireName = text.str();
        p->get_Value(s.value.out());
        p->get_AuxText(text.out());
        s.auxText = text.str();
        p->get_AuxNumber(&s.auxNumber);
        r.parameters.push_back(std::move(s));
    }
    return r;
}

StubFixture::StubFixture() {
    scripted.install();
    // The text is taken from the scripted clock, so the dates expected in log blocks can be
    // compared exactly.
    now = utf8(host::generalDate(scripted.clock().time));
    logger = lumvek::createLogHandler();
    const ComPtr<_LogEnvironment> env = lumvek::createLogEnvironment();
    // a log file, errors only
    testsupport::applyLogSettings(*env, {u"C:\\Log", u"stub.log", 1, 1, false});
    // The logger gets its environment before LogInitialize, and is fully set up before the stub
    // and the gate receive it.
    logger->putref_setEnv(env.get());
    logger->LogInitialize();
    stub = createObject<_InterfaceStub>(u"QZ_VORTAK.InterfaceStub");
    stub->putref_norvelLoggerhandler_LogHandler(logger.get());
    gate = make<TestGate>();
    gate->logger = logger;
    stub->putref_PortaDelegata(gate.get());
}

ComPtr<_VortakResponse> StubFixture::newResponse() {
    return createObject<_VortakResponse>(u"QZ_VORTAK.VortakResponse");
}

void StubFixture::replyWith(Variant value) {
    gate->reply = ComPtr<_Parametro>(make<TestResult>(std::move(value)).get());
}

} // namespace qz::test
