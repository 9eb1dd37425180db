// The choice buttons of the selector rows: painted push buttons that also
// know whether they are their row's chosen choice (the button painted in the
// chosen colour) and tell assistive technology so, as toggle buttons whose
// checked state is the choice.
#pragma once

#include <QPushButton>

namespace rivo::qt {

class QtChoiceButton : public QPushButton {
    Q_OBJECT

  public:
    QtChoiceButton(const QString& caption, QWidget* parent);

    bool Chosen() const { return chosen_; }
    // Records whether this is the chosen choice; a change is announced to
    // assistive technology.
    void SetChosen(bool chosen);

  private:
    bool chosen_ = false;
};

// Makes Qt's accessibility ask for the choice buttons' own interface. Call
// once after the application exists, before a choice button is asked about.
void InstallAccessibleInterfaces();

}  // namespace rivo::qt
