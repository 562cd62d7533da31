#pragma once
// qz::Object<Derived, I1, I2, ...>: the base of every class. It counts references (atomic,
// deleted at zero), answers QueryInterface for IUnknown, IDispatch (the first dispatch
// interface), each listed interface and each interface's earlier identities (aliases), and
// serves IDispatch for each described interface from that interface's own description.
//
//   class Foo : public qz::Object<Foo, _Foo, _Bar> {
//   public:
//       HRESULT get_Name(BSTR* result) override { return qz::boundary([&] { ... }); }
//   };
//   qz::ComPtr<Foo> foo = qz::make<Foo>();

#include "qzcom/ComPtr.h"
#include "qzcom/Dispatch.h"
#include "qzcom/ErrorInfo.h"
#include "qzcom/Members.h"

#include <atomic>
#include <type_traits>
#include <utility>

namespace qz {

template <class... T>
struct TypeList {};

namespace detail {

// Objects alive in this library (each shared object has its own count).
[[gnu::visibility("hidden")]] inline std::atomic<long>& liveObjects() {
    static std::atomic<long> count{0};
    return count;
}

// IDispatch of one interface, served from that interface's description.
template <class I>
struct DispatchBranch : I {
    HRESULT GetTypeInfoCount(UINT* count) override {
        if (!count)
            return E_POINTER;
        *count = 1;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
        return dispatchTypeInfo(I::describe(), index, info);
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return dispatchIdsOfNames(I::describe(), names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argError) override {
        return dispatchInvoke(I::describe(), static_cast<I*>(this), id, flags, params, result, exception,
                              argError);
    }

protected:
    ~DispatchBranch() = default;
};

template <class I>
struct PlainBranch : I {
protected:
    ~PlainBranch() = default;
};

template <class I>
using Branch = std::conditional_t<std::is_base_of_v<IDispatch, I> && DescribedInterface<I>, DispatchBranch<I>,
                                  PlainBranch<I>>;

template <class... I>
struct FirstOf;
template <class F, class... R>
struct FirstOf<F, R...> {
    using type = F;
};

template <class... I>
struct FirstDispatch {
    using type = void;
};
template <class F, class... R>
struct FirstDispatch<F, R...> {
    using type = std::conditional_t<std::is_base_of_v<IDispatch, F>, F, typename FirstDispatch<R...>::type>;
};

} // namespace detail

template <class Derived, class... Ifaces>
class Object : public detail::Branch<Ifaces>... {
    static_assert(sizeof...(Ifaces) > 0, "an object implements at least one interface");
    static_assert((ComInterface<Ifaces> && ...), "interfaces need QZ_INTERFACE");

public:
    using Interfaces = TypeList<Ifaces...>;
    using DefaultInterface = typename detail::FirstOf<Ifaces...>::type;

    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (riid == IID_IUnknown) {
            *object = static_cast<IUnknown*>(static_cast<DefaultInterface*>(this));
        } else if (riid == IID_IDispatch) {
            if constexpr (!std::is_void_v<FirstDispatchInterface>)
                *object = static_cast<IDispatch*>(static_cast<FirstDispatchInterface*>(this));
        } else {
            (void)(tryInterface<Ifaces>(riid, object) || ...);
        }
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override {
        const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

    // This object as its IUnknown / as interface I (no new reference).
    IUnknown* unknown() { return static_cast<IUnknown*>(static_cast<DefaultInterface*>(this)); }
    template <class I>
    I* as() {
        return static_cast<I*>(this);
    }

protected:
    Object() { detail::liveObjects().fetch_add(1, std::memory_order_relaxed); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { detail::liveObjects().fetch_sub(1, std::memory_order_relaxed); }

private:
    using FirstDispatchInterface = typename detail::FirstDispatch<Ifaces...>::type;

    template <class I>
    bool tryInterface(REFIID riid, void** object) {
        bool match = riid == I::iid;
        if constexpr (DescribedInterface<I>)
            match = match || I::describe().answers(riid);
        if (match)
            *object = static_cast<I*>(this);
        return match;
    }

    std::atomic<ULONG> refs_{1};
};

// A new object of class T (constructed with args), held by a ComPtr.
template <class T, class... Args>
ComPtr<T> make(Args&&... args) {
    return ComPtr<T>::attach(new T(std::forward<Args>(args)...));
}

} // namespace qz
