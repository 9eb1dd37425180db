// The same-window floor of the start-up benchmark: rivo's window as it
// stands after its load step on the demo store, written out by hand with
// plain Qt Widgets (no layout table, no window logic, no database), ended
// right after its first paint (exit status 4 when it never is). Every
// caption, colour, font and rectangle is the one rivo shows at 96 dots per
// inch: the current settings read "通常", "8%", "8%", the foot note is in
// two lines and the title strip is in its loaded blue. What rivo does
// beyond this program is the cost of its own machinery.
#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include "first_paint.h"

namespace {

// The installed face that draws the window's "ＭＳ ゴシック" on Debian.
const QString kFace = QStringLiteral("IPAGothic");

QFont Gothic(int pixels, bool bold, bool italic = false) {
    QFont font(kFace);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

void SetBack(QWidget* w, const QColor& back) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, back);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void SetFore(QWidget* w, const QColor& fore) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, fore);
    pal.setColor(QPalette::ButtonText, fore);
    pal.setColor(QPalette::Text, fore);
    w->setPalette(pal);
}

// A raised panel with its caption centred: a framed label whose bevel is
// shaded from its back colour.
QLabel* Panel(QWidget* parent, int x, int y, int w, int h, const QString& caption,
              const QColor& fore, const QColor& back) {
    auto* panel = new QLabel(caption, parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    panel->setAlignment(Qt::AlignCenter);
    panel->setWordWrap(true);
    QPalette pal(back, back);
    pal.setColor(QPalette::WindowText, fore);
    pal.setColor(QPalette::Text, fore);
    panel->setPalette(pal);
    panel->setAutoFillBackground(true);
    panel->setGeometry(x, y, w, h);
    return panel;
}

// A push button painted in its own back colour with a raised bevel.
QPushButton* Button(QWidget* parent, int x, int y, int w, int h, const QString& caption,
                    const QColor& fore, const QColor& back, const QFont& font) {
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    button->setStyleSheet(
        QStringLiteral(
            "QPushButton { background-color: rgb(%1, %2, %3); color: rgb(%4, %5, %6);"
            " border-style: solid;"
            " border-width: 2px; border-color: white rgb(64, 64, 64) rgb(64, 64, 64) white; }"
            "QPushButton:pressed { border-color: rgb(64, 64, 64) white white rgb(64, 64, 64); }"
            "QPushButton:focus { outline: 1px dotted black; }"
            "QPushButton:disabled { color: rgb(128, 128, 128); }")
            .arg(back.red())
            .arg(back.green())
            .arg(back.blue())
            .arg(fore.red())
            .arg(fore.green())
            .arg(fore.blue()));
    button->setFont(font);
    button->setGeometry(x, y, w, h);
    return button;
}

// A check box in Windows' classic look: a sunken 13 x 13 box, white inside
// (the window starts with every box clear).
class ClassicCheckBox : public QCheckBox {
  public:
    explicit ClassicCheckBox(QWidget* parent) : QCheckBox(QStringLiteral("Check1"), parent) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int l = 0, t = (height() - 13) / 2, r = 12, b = t + 12;
        p.setPen(QColor(128, 128, 128));
        p.drawLine(l, t, r - 1, t);
        p.drawLine(l, t, l, b - 1);
        p.setPen(Qt::white);
        p.drawLine(l, b, r, b);
        p.drawLine(r, t, r, b);
        p.setPen(QColor(64, 64, 64));
        p.drawLine(l + 1, t + 1, r - 2, t + 1);
        p.drawLine(l + 1, t + 1, l + 1, b - 2);
        p.setPen(QColor(212, 208, 200));
        p.drawLine(l + 1, b - 1, r - 1, b - 1);
        p.drawLine(r - 1, t + 1, r - 1, b - 1);
        p.fillRect(QRect(l + 2, t + 2, 9, 9), Qt::white);
    }
};

void CheckBox(QWidget* parent, int x, int y, const QColor& back) {
    auto* box = new ClassicCheckBox(parent);
    SetBack(box, back);
    box->setGeometry(x, y, 13, 24);
}

// A caption straight on its container (no back of its own).
void Note(QWidget* parent, int x, int y, int w, int h, const QString& text, const QColor& fore,
          const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetFore(label, fore);
    label->setFont(font);
    label->setFocusPolicy(Qt::NoFocus);
    label->setGeometry(x, y, w, h);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    rivo::bench::QuitAfterFirstPaint quit(app);
    const QPalette system = QApplication::palette();
    const QColor text = system.color(QPalette::Active, QPalette::Text);
    const QColor buttonText = system.color(QPalette::Active, QPalette::ButtonText);
    const QColor highlight = system.color(QPalette::Active, QPalette::Highlight);
    const QColor highlightText = system.color(QPalette::Active, QPalette::HighlightedText);
    const QColor cyan(192, 255, 255), green(192, 255, 192), white(255, 255, 255);
    const QFont buttonFont = Gothic(24, false);
    const QFont hintFont = Gothic(19, true);

    QWidget window(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window.setWindowTitle(QStringLiteral("軽減税率使用区分変更"));
    window.setFixedSize(792, 557);
    window.setFont(Gothic(24, true));
    SetBack(&window, QColor(0, 128, 128));
    SetFore(&window, text);

    // The title strip, the exit button over its left end, the backdrop.
    auto* title = new QLabel(QStringLiteral("軽減税率使用区分変更"), &window);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(Gothic(37, false, true));
    SetFore(title, highlightText);
    SetBack(title, QColor(0, 134, 189));
    title->setFocusPolicy(Qt::NoFocus);
    title->setGeometry(22, 6, 759, 45);
    QPushButton* exit = Button(&window, 10, 6, 93, 47, QStringLiteral("終了"), buttonText,
                               QColor(192, 192, 255), buttonFont);
    auto* backdrop = new QLabel(&window);
    SetBack(backdrop, cyan);
    backdrop->setGeometry(10, 54, 771, 445);

    // The current settings: headings on top, the store's values below.
    QLabel* settings = Panel(&window, 22, 80, 651, 93, QString(), buttonText, cyan);
    Panel(settings, 8, 8, 201, 75, QStringLiteral("現在のレジ設定"), white, highlight);
    Panel(settings, 210, 8, 187, 37, QStringLiteral("消費税取扱区分"), white, highlight);
    Panel(settings, 398, 8, 111, 37, QStringLiteral("通常税率"), white, highlight);
    Panel(settings, 510, 8, 111, 37, QStringLiteral("軽減税率"), white, highlight);
    Panel(settings, 210, 46, 187, 37, QStringLiteral("通常"), buttonText, white);
    Panel(settings, 398, 46, 111, 37, QStringLiteral("8%"), buttonText, white);
    Panel(settings, 510, 46, 111, 37, QStringLiteral("8%"), buttonText, white);

    // The two selector rows: "する" and "しない", each with its check box,
    // and the hint under each row.
    QLabel* selectors = Panel(&window, 22, 206, 651, 197, QString(), buttonText, cyan);
    struct Row {
        int top;
        const char16_t* name;
        int hintLeft;
    };
    for (const Row& row : {Row{16, u"軽減税率取扱", 318}, Row{106, u"通常税率を１０％に", 316}}) {
        Panel(selectors, 10, row.top, 287, 59, QString::fromUtf16(row.name), text, green);
        Button(selectors, 318, row.top, 91, 59, QStringLiteral("する"), buttonText, green,
               buttonFont);
        CheckBox(selectors, 418, row.top + 16, cyan);
        Button(selectors, 444, row.top, 91, 59, QStringLiteral("しない"), buttonText, green,
               buttonFont);
        CheckBox(selectors, 544, row.top + 16, cyan);
        Note(selectors, row.hintLeft, row.top + 66, 233, 21, QStringLiteral("※いずれかを選択する"),
             text, hintFont);
    }

    QPushButton* run = Button(&window, 686, 272, 89, 97, QStringLiteral("実行"), buttonText,
                              QColor(255, 128, 255), buttonFont);
    run->setEnabled(false);
    Note(&window, 34, 422, 643, 41,
         QStringLiteral("注意）軽減税率の対象商品は、「店販登録」で軽減税率\n"
                        "　　　対象区分の変更を忘れずに行って下さい！"),
         QColor(255, 0, 0), hintFont);

    // Centred on the screen, the exit button focused.
    const QRect screen = window.screen()->geometry();
    window.move(screen.x() + (screen.width() - window.width()) / 2,
                screen.y() + (screen.height() - window.height()) / 2);
    window.show();
    exit->setFocus(Qt::OtherFocusReason);
    const int status = app.exec();
    return quit.Painted() ? status : 4;
}
