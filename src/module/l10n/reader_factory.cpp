/*
 * Chooses the reader class by the component's runtime type: TCustomComboBoxRead for a combo box,
 * TComponentRead for everything else.
 */
#include "module/l10n/reader_factory.h"

#include "module/l10n/combo_box_read.h"
#include "toolkit/combo_box.h"

namespace corvane::module {

std::unique_ptr<ILangRead> TReaderFactory::CreateReader(toolkit::Component* component, XmlElement element)
{
    // dynamic_cast of a null pointer gives null, so a null component gets a TComponentRead.
    if (dynamic_cast<toolkit::ComboBox*>(component))
        return std::make_unique<TCustomComboBoxRead>(component, element);
    return std::make_unique<TComponentRead>(component, element);
}

} // namespace corvane::module
