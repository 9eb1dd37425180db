// A control that holds an editable text with a selection (a text box): what
// ReverseText works on. The selection is counted in characters; a control
// keeps it within its text, as the platform's text boxes do.
#pragma once

#include <cstdint>
#include <string>

namespace rivo {

class TextControl {
  public:
    virtual ~TextControl() = default;
    virtual std::u16string Text() const = 0;
    virtual int32_t SelStart() const = 0;
    virtual void SetSelStart(int32_t start) = 0;
    virtual int32_t SelLength() const = 0;
    virtual void SetSelLength(int32_t length) = 0;
};

// A text box's text and selection held as data. A selection start past the
// end moves to the end; a selection length that runs past the end of the
// text is cut at the end; a negative value raises error 380.
class TextBoxState : public TextControl {
  public:
    explicit TextBoxState(std::u16string text = u"") : text_(std::move(text)) {}

    std::u16string Text() const override { return text_; }
    void SetText(std::u16string text);
    int32_t SelStart() const override { return selStart_; }
    void SetSelStart(int32_t start) override;
    int32_t SelLength() const override { return selLength_; }
    void SetSelLength(int32_t length) override;
    // The length asked for by the last SetSelLength, before it was cut.
    int32_t RequestedSelLength() const { return requested_; }

  private:
    std::u16string text_;
    int32_t selStart_ = 0;
    int32_t selLength_ = 0;
    int32_t requested_ = 0;
};

}  // namespace rivo
