#include "module/options/row_flow.h"

#include "toolkit/combo_box.h"
#include "toolkit/control.h"
#include "toolkit/property_table.h"
#include "toolkit/strings.h"

#include <QFontMetrics>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace corvane::module {

namespace {

constexpr int Gap = 4;
// The box picture of a check box or radio button and the space before its text.
constexpr int BoxWidth = 22;
// A drop-down list's arrow button and frame.
constexpr int ArrowWidth = 30;

int textWidth(const toolkit::Control& control, std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    return QFontMetrics(control.widget()->font()).horizontalAdvance(QString::fromStdString(text));
}

// A radio button or check box as wide as its caption, a drop-down list at least as wide
// as its longest item.
void fitText(toolkit::Control& control)
{
    if (!control.widget())
        return;
    if (control.inheritsFrom("TRadioButton") || control.inheritsFrom("TCheckBox") || control.inheritsFrom("TBitCheckBox")) {
        control.setWidth(textWidth(control, toolkit::propertyText(control, "Caption")) + BoxWidth);
    } else if (auto* list = dynamic_cast<toolkit::ComboBox*>(&control)) {
        int widest = 0;
        for (int i = 0; i < list->items().count(); ++i)
            widest = std::max(widest, textWidth(control, list->items()[i]));
        if (widest + ArrowWidth > control.width())
            control.setWidth(widest + ArrowWidth);
    }
}

int middle(const toolkit::Control* c)
{
    return c->top() + c->height() / 2;
}

} // namespace

void flowRows(toolkit::Control& container)
{
    // Rows: controls whose middles lie within a few pixels of the row's first.
    std::vector<toolkit::Control*> children(container.controls().begin(), container.controls().end());
    std::stable_sort(children.begin(), children.end(), [](const toolkit::Control* a, const toolkit::Control* b) {
        return a->top() < b->top();
    });
    std::map<const toolkit::Control*, std::size_t> rowOf;
    std::vector<int> rowMiddles;
    for (const toolkit::Control* child : children) {
        std::size_t row = 0;
        while (row < rowMiddles.size() && std::abs(rowMiddles[row] - middle(child)) > 6)
            ++row;
        if (row == rowMiddles.size())
            rowMiddles.push_back(middle(child));
        rowOf[child] = row;
    }
    // Columns, left to right: the controls designed at one left keep one left, the
    // furthest any of them must move to clear its row's previous control.
    std::stable_sort(children.begin(), children.end(), [](const toolkit::Control* a, const toolkit::Control* b) {
        return a->left() < b->left();
    });
    std::vector<const toolkit::Control*> lastInRow(rowMiddles.size(), nullptr);
    for (std::size_t first = 0; first < children.size();) {
        const int designedLeft = children[first]->left();
        std::size_t end = first;
        while (end < children.size() && children[end]->left() == designedLeft)
            ++end;
        int left = designedLeft;
        for (std::size_t i = first; i < end; ++i) {
            fitText(*children[i]);
            if (const toolkit::Control* previous = lastInRow[rowOf[children[i]]])
                left = std::max(left, previous->left() + previous->width() + Gap);
        }
        for (std::size_t i = first; i < end; ++i) {
            children[i]->setLeft(left);
            lastInRow[rowOf[children[i]]] = children[i];
        }
        first = end;
    }
}

int growToHold(toolkit::Control& container, int margin)
{
    int right = 0;
    for (const toolkit::Control* child : container.controls())
        right = std::max(right, child->left() + child->width());
    if (right + margin > container.width())
        container.setWidth(right + margin);
    return container.width();
}

} // namespace corvane::module
