#pragma once
// ComPtr<T>: holds one counted reference to an interface.

#include "qzcom/Unknown.h"

#include <type_traits>
#include <utility>

namespace qz {

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Shares p: takes a reference of its own.
    explicit ComPtr(T* p)
        : p_(p) {
        if (p_)
            p_->AddRef();
    }
    ComPtr(const ComPtr& other)
        : ComPtr(other.p_) {}
    ComPtr(ComPtr&& other) noexcept
        : p_(std::exchange(other.p_, nullptr)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> ComPtr(const ComPtr<U>& other)
        : ComPtr(static_cast<T*>(other.get())) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> ComPtr(ComPtr<U>&& other)
    noexcept
        : p_(other.detach()) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    ~ComPtr() { reset(); }

    // Takes over a reference that the caller already owns.
    static ComPtr attach(T* owned) {
        ComPtr c;
        c.p_ = owned;
        return c;
    }
    T* detach() { return std::exchange(p_, nullptr); }
    void reset() {
        if (T* p = std::exchange(p_, nullptr))
            p->Release();
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For an [out] argument: releases what is held first.
    T** put() {
        reset();
        return &p_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    // For an [in, out] argument.
    T** inOut() { return &p_; }

    // QueryInterface for U; empty when the object lacks it.
    template <class U>
    ComPtr<U> as() const {
        ComPtr<U> result;
        if (p_)
            p_->QueryInterface(U::iid, result.putVoid());
        return result;
    }

    friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }
    friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

private:
    T* p_ = nullptr;
};

// Queries any interface pointer for T; empty on failure or for a null pointer.
template <class T, class U>
ComPtr<T> queryInterface(U* object) {
    ComPtr<T> result;
    if (object)
        object->QueryInterface(T::iid, result.putVoid());
    return result;
}

// Whether two interface pointers belong to one object (compared through IUnknown).
bool sameObject(IUnknown* a, IUnknown* b);

} // namespace qz
