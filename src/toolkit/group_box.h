#pragma once

#include "toolkit/control.h"

class QGroupBox;

namespace corvane::toolkit {

/// A titled frame around a group of controls; aligned children share the area below the
/// title.
class CORVANE_TOOLKIT_API GroupBox : public Control {
public:
    explicit GroupBox(Component* owner = nullptr);
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }
    bool acceptsControls() const override { return true; }

    const std::string& caption() const { return m_caption; }
    void setCaption(const std::string& caption);
    QRect clientRect() const override;
    QGroupBox* groupBox() const;

private:
    std::string m_caption;
};

} // namespace corvane::toolkit
