#pragma once

#include "toolkit/label.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::module {

/// What TDBLabel's AutoCaption needs of a data source: its fields' display labels.
/// A control's published "DataSource" that is such an object names the caption.
class DataFieldLabels {
public:
    virtual ~DataFieldLabels() = default;
    /// The display label of the field, or nothing when the data set has no such field.
    virtual std::optional<std::string> fieldDisplayLabel(std::string_view fieldName) const = 0;
};

enum class TPos { Top, Left, Right, Bottom }; // psTop, psLeft, psRight, psBottom

/// A label attached to one control (FocusControl): it stands beside it (Pos, Gap) and can
/// take its caption from the control's data field (AutoCaption). It places itself when
/// attached and when its settings change; at run time it does not follow later moves.
class TDBLabel : public toolkit::Label {
public:
    explicit TDBLabel(toolkit::Component* owner = nullptr);
    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    toolkit::Control* focusControl() const { return Label::focusControl(); }
    /// Refused, with the error box "不能同时有两个 DBLabel 指到同一个 Control.", when another
    /// TDBLabel owned by this label's parent already belongs to the control.
    void setFocusControl(toolkit::Control* control);
    TPos pos() const { return m_pos; }
    void setPos(TPos pos);
    std::uint8_t gap() const { return m_gap; }
    void setGap(std::uint8_t gap);
    bool autoAlign() const { return m_autoAlign; }
    void setAutoAlign(bool autoAlign);
    bool autoCaption() const { return m_autoCaption; }
    void setAutoCaption(bool autoCaption);

    /// The caption from the data field (AutoCaption), then the place (AutoAlign).
    void refresh();

private:
    void takeFieldCaption();
    void alignToControl();

    TPos m_pos = TPos::Left;
    std::uint8_t m_gap = 4;
    bool m_autoAlign = true;
    bool m_autoCaption = true;
};

} // namespace corvane::module
