// Text box selection kept within the text.
#include "app/text_control.h"

#include <algorithm>

#include "util/runtime_error.h"

namespace rivo {

namespace {

// The platform's "invalid property value".
constexpr int32_t kErrInvalidPropertyValue = 380;

[[noreturn]] void RaiseInvalidProperty() {
    throw RuntimeError(kErrInvalidPropertyValue, u"プロパティの値が不正です。");
}

}  // namespace

void TextBoxState::SetText(std::u16string text) {
    text_ = std::move(text);
    selStart_ = 0;
    selLength_ = 0;
}

void TextBoxState::SetSelStart(int32_t start) {
    if (start < 0) RaiseInvalidProperty();
    selStart_ = std::min(start, static_cast<int32_t>(text_.size()));
    selLength_ = 0;
}

void TextBoxState::SetSelLength(int32_t length) {
    if (length < 0) RaiseInvalidProperty();
    requested_ = length;
    selLength_ = std::min(length, static_cast<int32_t>(text_.size()) - selStart_);
}

}  // namespace rivo
