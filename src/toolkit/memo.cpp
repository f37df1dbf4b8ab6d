/*
 * Backs Memo with a QPlainTextEdit whose document blocks serve as the Lines strings, through
 * MemoLines. Reads go straight to the document. Every change to Lines rebuilds the whole list of
 * lines and replaces the document text, which raises textChanged. The constructor's connection
 * turns that signal into change and onChange. The other setters map the old properties onto the
 * widget's read-only, wrap and scroll bar settings.
 */
#include "toolkit/memo.h"

#include "toolkit/color.h"
#include "toolkit/property_table.h"
#include "toolkit/widget_bridge.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace corvane::toolkit {

namespace {

// The memo's lines, kept in the document itself.
class MemoLines : public Strings {
public:
    explicit MemoLines(QPlainTextEdit& edit)
        : m_edit(edit)
    {
    }
    int count() const override
    {
        const QString t = m_edit.toPlainText();
        // An empty document still has one block, so empty text counts as no lines; text ending in
        // one newline counts an empty last line.
        return t.isEmpty() ? 0 : m_edit.document()->blockCount();
    }
    std::string get(int index) const override
    {
        if (index < 0 || index >= count())
            indexError(index);
        return m_edit.document()->findBlockByNumber(index).text().toStdString();
    }
    void insert(int index, const std::string& text) override
    {
        const int n = count();
        // index may equal count, which appends.
        if (index < 0 || index > n)
            indexError(index);
        std::vector<std::string> all = lines();
        all.insert(all.begin() + index, text);
        setAll(all);
    }
    void put(int index, const std::string& text) override
    {
        if (index < 0 || index >= count())
            indexError(index);
        std::vector<std::string> all = lines();
        all[std::size_t(index)] = text;
        setAll(all);
    }
    void remove(int index) override
    {
        if (index < 0 || index >= count())
            indexError(index);
        std::vector<std::string> all = lines();
        all.erase(all.begin() + index);
        setAll(all);
    }
    void clear() override { setAll({}); }

private:
    // Each edit re-sets the whole text, joined with newlines. One change therefore costs the size
    // of the memo, and setPlainText also clears the widget's undo history.
    void setAll(const std::vector<std::string>& all)
    {
        QStringList list;
        for (const std::string& l : all)
            list << QString::fromStdString(l);
        m_edit.setPlainText(list.join('\n'));
        changed();
    }
    QPlainTextEdit& m_edit;
};

} // namespace

Memo::Memo(Component* owner)
    : Control(owner, new detail::Bridged<QPlainTextEdit>)
{
    QPlainTextEdit* e = plainTextEdit();
    m_lines = std::make_unique<MemoLines>(*e);
    e->setFocusPolicy(Qt::StrongFocus);
    // Tab moves the focus by default; wantsKey decides when the memo takes Tab and Return instead.
    e->setTabChangesFocus(true);
    setTabStop(true);
    setColor(Colors::Window);
    setScrollBars(ScrollStyle::None);
    setBounds(0, 0, 185, 89);
    // A scroll area's mouse and paint events go to its viewport, so the viewport is bridged too.
    bridgeWidget(e->viewport());
    // Every text change, whether from the user or from Lines, reaches change and onChange.
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [this] { change(); });
}

Memo::~Memo()
{
    beginDestroy();
    // Lines is dropped after beginDestroy, while the widget it refers to is still alive.
    m_lines.reset();
}

const PropertyTable& Memo::properties()
{
    static const PropertyTable table =
        PropertyTable::derive("TMemo", Control::properties())
            .addObject("Lines", &Memo::lines)
            .add("ReadOnly", &Memo::readOnly, &Memo::setReadOnly)
            .add("MaxLength", &Memo::maxLength, &Memo::setMaxLength)
            .add("WordWrap", &Memo::wordWrap, &Memo::setWordWrap)
            .add("WantReturns", &Memo::wantReturns, &Memo::setWantReturns)
            .add("WantTabs", &Memo::wantTabs, &Memo::setWantTabs)
            .addEnum("ScrollBars", &Memo::scrollBars, &Memo::setScrollBars,
                     {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"})
            .add("ImeName", &Memo::imeName, &Memo::setImeName)
            .addEvent("OnChange", &Memo::onChange);
    return table;
}

QPlainTextEdit* Memo::plainTextEdit() const
{
    return static_cast<QPlainTextEdit*>(widget());
}

std::string Memo::text() const
{
    // Text is the Lines' joined text, so it follows the same empty-document rule.
    return m_lines->text();
}

void Memo::setText(const std::string& text)
{
    m_lines->setText(text);
}

bool Memo::readOnly() const
{
    return plainTextEdit()->isReadOnly();
}

void Memo::setReadOnly(bool readOnly)
{
    plainTextEdit()->setReadOnly(readOnly);
}

void Memo::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    // WidgetWidth wraps at the widget's edge; NoWrap keeps each line on one row.
    plainTextEdit()->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void Memo::setScrollBars(ScrollStyle style)
{
    m_scrollBars = style;
    const bool h = style == ScrollStyle::Horizontal || style == ScrollStyle::Both;
    const bool v = style == ScrollStyle::Vertical || style == ScrollStyle::Both;
    // Scroll bars are always on or always off, never shown as needed.
    plainTextEdit()->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    plainTextEdit()->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

int Memo::caretLine() const
{
    // The block number counts paragraphs, not visual rows, so a wrapped line counts once.
    return plainTextEdit()->textCursor().blockNumber();
}

int Memo::caretColumn() const
{
    return plainTextEdit()->textCursor().positionInBlock();
}

void Memo::change()
{
    onChange(*this);
}

bool Memo::wantsKey(int key, ShiftState) const
{
    // Only Return with WantReturns and Tab with WantTabs are claimed; other keys are left to the
    // form.
    return (key == Key::Return && m_wantReturns) || (key == Key::Tab && m_wantTabs);
}

void Memo::applyColor()
{
    Control::applyColor();
    applyBaseColor(widget());
}

} // namespace corvane::toolkit
