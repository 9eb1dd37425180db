// The accessible object of a choice button: Windows' own proxy object for the
// button, forwarded call by call, with STATE_SYSTEM_CHECKED added to its
// state while the button is its row's chosen choice.
#include "ui/win32/win32_accessible.h"

#include <ole2.h>
#include <oleacc.h>

namespace rivo::win32 {

namespace {

using CreateStdAccessibleObjectFn = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
using LresultFromObjectFn = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
using CoInitializeFn = HRESULT(WINAPI*)(void*);

// oleacc.dll's entry points, loaded once; null when it is missing.
struct Oleacc {
    CreateStdAccessibleObjectFn createStd = nullptr;
    LresultFromObjectFn lresultFromObject = nullptr;
};

// Loaded on the window's thread, at the first question: the object handed
// out is marshalled through COM, which the thread then joins (an apartment
// of its own; a thread that already is in one stays there).
const Oleacc& Library() {
    static const Oleacc oleacc = [] {
        Oleacc o;
        if (HMODULE ole32 = LoadLibraryW(L"ole32.dll")) {
            if (auto init = reinterpret_cast<CoInitializeFn>(
                    reinterpret_cast<void*>(GetProcAddress(ole32, "CoInitialize")))) {
                init(nullptr);
            }
        }
        if (HMODULE module = LoadLibraryW(L"oleacc.dll")) {
            o.createStd = reinterpret_cast<CreateStdAccessibleObjectFn>(
                reinterpret_cast<void*>(GetProcAddress(module, "CreateStdAccessibleObject")));
            o.lresultFromObject = reinterpret_cast<LresultFromObjectFn>(
                reinterpret_cast<void*>(GetProcAddress(module, "LresultFromObject")));
        }
        return o;
    }();
    return oleacc;
}

bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The system's proxy with the checked state of a choice button.
class ChoiceObject final : public IAccessible {
  public:
    ChoiceObject(HWND button, IAccessible* proxy, CheckedState checked)
        : button_(button), proxy_(proxy), checked_(checked) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) ||
            iid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&refs_);
        if (left == 0) {
            proxy_->Release();
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return proxy_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
        return proxy_->GetTypeInfo(index, lcid, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) override {
        return proxy_->GetIDsOfNames(iid, names, count, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                                     UINT* badArg) override {
        return proxy_->Invoke(id, iid, lcid, flags, params, result, info, badArg);
    }

    // IAccessible: the state gains the choice; the rest is the proxy's.
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        const HRESULT hr = proxy_->get_accState(child, state);
        if (SUCCEEDED(hr) && state && state->vt == VT_I4 && IsSelf(child)) {
            if (checked_(button_)) {
                state->lVal |= STATE_SYSTEM_CHECKED;
            } else {
                state->lVal &= ~static_cast<LONG>(STATE_SYSTEM_CHECKED);
            }
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return proxy_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        return proxy_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        return proxy_->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return proxy_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return proxy_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return proxy_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return proxy_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return proxy_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return proxy_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
        return proxy_->get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return proxy_->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return proxy_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return proxy_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        return proxy_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override {
        return proxy_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return proxy_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
        return proxy_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return proxy_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return proxy_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return proxy_->put_accValue(child, value);
    }

  private:
    ~ChoiceObject() = default;

    LONG refs_ = 1;
    HWND button_;
    IAccessible* proxy_;
    CheckedState checked_;
};

}  // namespace

void NotifyStateChanged(HWND button) {
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, button, OBJID_CLIENT, CHILDID_SELF);
}

LRESULT AnswerChoiceObject(HWND button, WPARAM wp, LPARAM lp, CheckedState checked) {
    if (static_cast<LONG>(lp) != OBJID_CLIENT) return 0;
    const Oleacc& oleacc = Library();
    if (!oleacc.createStd || !oleacc.lresultFromObject) return 0;
    IAccessible* proxy = nullptr;
    if (FAILED(oleacc.createStd(button, OBJID_CLIENT, __uuidof(IAccessible),
                                reinterpret_cast<void**>(&proxy))) ||
        !proxy) {
        return 0;
    }
    auto* object = new ChoiceObject(button, proxy, checked);
    const LRESULT result = oleacc.lresultFromObject(__uuidof(IAccessible), wp, object);
    object->Release();
    // A failure comes back as a negative COM error: the system answers then.
    return result > 0 ? result : 0;
}

}  // namespace rivo::win32
