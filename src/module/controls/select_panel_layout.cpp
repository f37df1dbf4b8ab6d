// The selection panel's styles, layouts and size swap.
#include "module/controls/select_panel.h"

#include "toolkit/group_box.h"

#include <QFontMetrics>
#include <QGroupBox>

namespace corvane::module {

using namespace toolkit;

namespace {

// The entry a label shows; a list with a single entry shows it in both layouts.
std::string wordAt(const Strings& words, int index)
{
    // A list with more entries than the index gives that entry, and otherwise its first entry, so
    // a one-entry list labels both layouts alike; an empty list gives an empty caption. For the
    // list {a, b}, index 0 gives a and index 1 gives b.
    if (words.count() > index)
        return words.get(index);
    return words.empty() ? std::string() : words.get(0);
}

int rightOf(const Control& c)
{
    // The x just past the control, which each next control in a row is placed after.
    return c.left() + c.width();
}

// Vertically centred in a row of the given top and height.
void placeInRow(Control& c, int left, int rowTop, int rowHeight)
{
    // Integer halving rounds the spare height down: a 20-pixel control in a 25-pixel row whose top
    // is 10 gets its top at 10 + 5/2 = 12.
    c.setBounds(left, rowTop + (rowHeight - c.height()) / 2, c.width(), c.height());
}

} // namespace

bool TSelectPanel::IsRangeMode() const
{
    // Range mode is the Range style, or UserChoice with the type check box checked. Discrete is
    // never range mode.
    return m_style == TSelectStyle::Range || (m_style == TSelectStyle::UserChoice && m_typeCheckBox->checked());
}

void TSelectPanel::setStyle(TSelectStyle style)
{
    // A handler of onStyleChanging may clear accept to veto the change, and then nothing about the
    // panel changes.
    bool accept = true;
    onStyleChanging(*this, m_style, style, accept);
    if (!accept)
        return;
    // Visibility follows the new style with no relayout of its own, because layoutFor(style) comes
    // next.
    setVisibility(style, false);
    // The one-row range wants a wide, low panel; the list and the two-row range a
    // narrower, higher one: the panel keeps the size of the layout not in use.
    if (style != m_style && (style == TSelectStyle::Range || m_style == TSelectStyle::Range) && !m_useVertical
        && !isLoading())
        sizeSwap();
    layoutFor(style);
    // onStyleChange runs while m_style still holds the old style; the handler gets the old and the
    // new style as arguments.
    onStyleChange(*this, m_style, style);
    m_style = style;
    // Runs after m_style is stored, since IsRangeMode reads it.
    updateFocusProxy();
}

void TSelectPanel::setUserChoice(bool rangeChosen)
{
    // This is ignored unless the style is UserChoice, the only style that shows the check box.
    if (m_style != TSelectStyle::UserChoice)
        return;
    m_typeCheckBox->setChecked(rangeChosen);
    // typeSwitch stores the state, lays out and shows the chosen panel, and raises onTypeClick.
    typeSwitch();
}

void TSelectPanel::typeSwitch()
{
    if (m_style != TSelectStyle::UserChoice)
        return;
    // m_userChoice is what layoutFor reads to bring the chosen panel to the front.
    m_userChoice = m_typeCheckBox->checked();
    layoutFor(m_style);
    setVisibility(m_style, true);
    onTypeClick(*this);
}

void TSelectPanel::sizeSwap()
{
    // While the parent is loading, the size is left as it is.
    if (parent() && parent()->isLoading())
        return;
    const int w = width(), h = height();
    // The current size and the stored one change places, so two swaps restore both. A 400x50 panel
    // holding 200x120 becomes 200x120 and then holds 400x50.
    setBounds(left(), top(), m_otherWidth, m_otherHeight);
    m_otherWidth = w;
    m_otherHeight = h;
}

void TSelectPanel::setVisibility(TSelectStyle style, bool relayout)
{
    // Before the child controls exist, there is nothing to show or hide.
    if (!m_typeCheckBox)
        return;
    m_typeCheckBox->setVisible(style == TSelectStyle::UserChoice);
    // This reads the visibility set on the line above, so a checked box counts only under
    // UserChoice.
    const bool range = style == TSelectStyle::Range || (m_typeCheckBox->visible() && m_typeCheckBox->checked());
    m_rangePanel->setVisible(range);
    m_listPanel->setVisible(!range);
    updateFocusProxy();
    if (relayout)
        layoutFor(m_style);
}

void TSelectPanel::updateFocusProxy()
{
    // Focusing the panel focuses the group box, and the list when the list is the input.
    groupBox()->setFocusProxy(!m_valueList || IsRangeMode() ? nullptr : m_valueList->widget());
}

void TSelectPanel::sizeTypeCheckBox()
{
    // The check box is sized to its caption in its own font, with the '&' shortcut markers removed
    // because they are not drawn. The width adds 24 pixels to the measured text and the height
    // adds 2.
    const QFontMetrics metrics(m_typeCheckBox->font().toQFont());
    QString caption = QString::fromStdString(m_typeCheckBox->caption());
    caption.remove(QChar('&'));
    m_typeCheckBox->setBounds(m_typeCheckBox->left(), m_typeCheckBox->top(), metrics.horizontalAdvance(caption) + 24,
                              metrics.height() + 2);
}

void TSelectPanel::layoutFor(TSelectStyle style)
{
    // Returns at once before the list exists, while the panel is being destroyed, and on a nested
    // call made while m_layingOut marks a layout in progress.
    if (!m_valueList || m_layingOut || isDestroying())
        return;
    m_layingOut = true;
    // The check box is measured first, because under UserChoice the panels start below its height.
    sizeTypeCheckBox();
    const int textHeight = QFontMetrics(font().toQFont()).height();
    auto fill = [&](int top) {
        // Both panels get the same rectangle below the given top, inset 2 pixels at the left,
        // right and bottom. For a 200x100 panel and a top of 19, that is 2,19 sized 196x79.
        const QRect r(2, top, width() - 4, height() - top - 2);
        for (Panel* p : {m_rangePanel, m_listPanel})
            p->setBounds(r.x(), r.y(), r.width(), r.height());
    };
    switch (style) {
    case TSelectStyle::Range:
        m_typeCheckBox->hide();
        // The panels start below a strip one text line plus 3 pixels high.
        fill(textHeight + 3);
        m_rangePanel->bringToFront();
        // m_useVertical picks the two-row layout for Range; UserChoice always uses two rows.
        if (m_useVertical)
            layoutTwoRows();
        else
            layoutOneRow();
        break;
    case TSelectStyle::Discrete:
        m_typeCheckBox->hide();
        fill(textHeight + 3);
        m_listPanel->bringToFront();
        layoutList();
        break;
    case TSelectStyle::UserChoice:
        // The check box sits 16 pixels in, just below the text line, and the panels start 2 pixels
        // below its bottom.
        m_typeCheckBox->setBounds(16, textHeight + 1, m_typeCheckBox->width(), m_typeCheckBox->height());
        m_typeCheckBox->show();
        fill(m_typeCheckBox->top() + m_typeCheckBox->height() + 2);
        (m_userChoice ? m_rangePanel : m_listPanel)->bringToFront();
        // Both layouts are set, because either panel can be shown under this style.
        layoutTwoRows();
        layoutList();
        break;
    }
    m_layingOut = false;
}

void TSelectPanel::layoutOneRow()
{
    // The one-row layout labels with entry 0 of each word list.
    m_beginLabel->setCaption(wordAt(*m_beginWords, 0));
    m_finalLabel->setCaption(wordAt(*m_finalWords, 0));
    const int rowHeight = m_rangePanel->height();
    const int labelsAndButtons = 2 + m_beginLabel->width() + m_finalLabel->width();
    // Each edit gets half of what the labels, the margins and, when windows can be opened, the F2
    // buttons leave over. For a 400-pixel panel with two 30-pixel labels and two 20-pixel buttons,
    // that is (400 - 62 - 40 - 8) / 2 - 1 = 144, or (400 - 62 - 4) / 2 - 1 = 166 without the
    // buttons.
    const int editWidth = m_canOpenWin
        ? (m_rangePanel->width() - labelsAndButtons - m_beginF2Button->width() - m_finalF2Button->width() - 8) / 2 - 1
        : (m_rangePanel->width() - labelsAndButtons - 4) / 2 - 1;
    m_beginEdit->setWidth(editWidth);
    m_finalEdit->setWidth(editWidth);

    placeInRow(*m_beginLabel, 2, 0, rowHeight);
    placeInRow(*m_beginEdit, rightOf(*m_beginLabel) + 1, 0, rowHeight);
    placeInRow(*m_beginF2Button, rightOf(*m_beginEdit) + 2, 0, rowHeight);
    // Without the F2 buttons, the final label follows the begin edit 4 pixels later.
    placeInRow(*m_finalLabel, m_canOpenWin ? rightOf(*m_beginF2Button) + 2 : rightOf(*m_beginEdit) + 4, 0, rowHeight);
    placeInRow(*m_finalEdit, rightOf(*m_finalLabel) + 2, 0, rowHeight);
    placeInRow(*m_finalF2Button, rightOf(*m_finalEdit) + 2, 0, rowHeight);
}

void TSelectPanel::layoutTwoRows()
{
    // The two-row layout labels with entry 1 of each word list, or entry 0 when a list has only
    // one entry.
    m_beginLabel->setCaption(wordAt(*m_beginWords, 1));
    m_finalLabel->setCaption(wordAt(*m_finalWords, 1));
    const int editHeight = m_beginEdit->height();
    // The height the two edits leave is split into three equal gaps: above, between and below. A
    // 60-pixel panel with 21-pixel edits gives gap 6, row1 at 6 and row2 at 33.
    const int gap = (m_rangePanel->height() - m_beginEdit->height() - m_finalEdit->height()) / 3;
    const int row1 = gap;
    const int row2 = gap + row1 + editHeight;

    placeInRow(*m_beginLabel, 2, row1, editHeight);
    const int editLeft = rightOf(*m_beginLabel) + 2;
    // Both edits start right of the begin label and reach the panel's right edge, leaving the F2
    // button's width plus 4 pixels when windows can be opened, or 2 pixels otherwise.
    const int editWidth = m_rangePanel->width() - editLeft - (m_canOpenWin ? m_beginF2Button->width() + 4 : 2);
    m_beginEdit->setBounds(editLeft, row1, editWidth, editHeight);
    placeInRow(*m_beginF2Button, rightOf(*m_beginEdit) + 1, row1, editHeight);

    placeInRow(*m_finalLabel, 2, row2, m_finalEdit->height());
    m_finalEdit->setBounds(editLeft, row2, editWidth, m_finalEdit->height());
    // The final F2 button takes the begin button's left, so the two buttons line up.
    placeInRow(*m_finalF2Button, m_beginF2Button->left(), row2, m_finalEdit->height());
}

void TSelectPanel::layoutList()
{
    // The list fills the panel except for a column at the right, which is the F2 button's width
    // plus 3 pixels. The delete and clear buttons stack under the F2 button in that column, each
    // directly below the one before.
    m_valueList->setBounds(0, 0, m_listPanel->width() - m_listF2Button->width() - 3, m_listPanel->height());
    m_listF2Button->setBounds(rightOf(*m_valueList) + 2, 0, m_listF2Button->width(), m_listF2Button->height());
    m_deleteButton->setBounds(m_listF2Button->left(), m_listF2Button->top() + m_listF2Button->height(),
                              m_deleteButton->width(), m_deleteButton->height());
    m_clearButton->setBounds(m_listF2Button->left(), m_deleteButton->top() + m_deleteButton->height(),
                             m_clearButton->width(), m_clearButton->height());
}

} // namespace corvane::module
