// A control's client object as a screen reader gets it through Active
// Accessibility (AccessibleObjectFromWindow), read in-process: its name and
// whether it is checked.
#pragma once

#include <windows.h>

#include <ole2.h>
#include <oleacc.h>

#include <string>

namespace rivo::win32 {

inline VARIANT Self() {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

// The client object of a control, as a screen reader gets it.
class Accessible {
  public:
    explicit Accessible(HWND hwnd) {
        AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&object_));
    }
    ~Accessible() {
        if (object_) object_->Release();
    }
    Accessible(const Accessible&) = delete;
    Accessible& operator=(const Accessible&) = delete;

    bool Valid() const { return object_ != nullptr; }
    std::u16string Name() const {
        BSTR name = nullptr;
        if (object_->get_accName(Self(), &name) != S_OK || !name) return u"";
        std::u16string text(reinterpret_cast<const char16_t*>(name), SysStringLen(name));
        SysFreeString(name);
        return text;
    }
    bool Checked() const {
        VARIANT state;
        VariantInit(&state);
        if (FAILED(object_->get_accState(Self(), &state)) || state.vt != VT_I4) return false;
        return (state.lVal & STATE_SYSTEM_CHECKED) != 0;
    }

  private:
    IAccessible* object_ = nullptr;
};

}  // namespace rivo::win32
