/*
 * Converts texts and values between the GB and Big5 code pages through the translator library, and
 * applies that conversion, with matching fonts, to a whole form. The constructor reads the system,
 * interface and database code pages and kinds from the client or server settings. It creates the
 * translator only when either kind is nonzero; without the translator every conversion returns its
 * input. ConvertForm walks the components the form owns and converts published text properties,
 * string lists, fonts and styles through the property table. For a Big5 interface (kind 2) it also
 * converts per-class contents such as list views, select panels, grids and combo boxes.
 */
#include "module/l10n/code_converter.h"

#include "config/corvane_ini_c.h"
#include "config/corvane_ini_s.h"
#include "module/l10n/code_page_fonts.h"
#include "toolkit/application.h"
#include "toolkit/collection.h"
#include "toolkit/combo_box.h"
#include "toolkit/font.h"
#include "toolkit/form.h"
#include "toolkit/list_items.h"
#include "toolkit/list_view.h"
#include "toolkit/menu.h"
#include "toolkit/property_table.h"
#include "toolkit/string_grid.h"
#include "toolkit/strings.h"

#include <algorithm>
#include <exception>

namespace corvane::module {

using toolkit::Component;
using toolkit::Persistent;
using toolkit::PropertyInfo;
using toolkit::PropertyKind;

namespace {

// These are the conversion kinds that ConvertValue accepts. ToUIValue and FromDBValue pass the
// stored kinds straight through, so kind 1 means Big5 to GB and kind 2 means GB to Big5.
constexpr int Big5ToGB = 1;
constexpr int GBToBig5 = 2;
// These are the charset numbers given to fonts and to useCodePageFonts.
constexpr int GB2312Charset = 134;
constexpr int Big5Charset = 136;

// Bytes below 0x80 are treated alike by every code page the translator knows, so such texts skip
// the translator. An empty text counts as ASCII.
bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Only writable properties of one of the listed kinds qualify. Anything else gives null, so the
// caller skips that property.
const PropertyInfo* propertyOf(Persistent& object, std::string_view name, std::initializer_list<PropertyKind> kinds)
{
    const PropertyInfo* property = toolkit::findProperty(object, name);
    if (!property || property->isReadOnly())
        return nullptr;
    return std::find(kinds.begin(), kinds.end(), property->kind()) != kinds.end() ? property : nullptr;
}

// The property's object is returned only when the property is class-typed, is not a reference to
// another component, and holds an object of type T.
template <class T>
T* objectOf(Persistent& object, std::string_view name)
{
    const PropertyInfo* property = toolkit::findProperty(object, name);
    if (!property || property->kind() != PropertyKind::Class || property->isReference())
        return nullptr;
    return dynamic_cast<T*>(property->object(object));
}

// Properties a component lacks, or that refuse the value, are skipped.
template <class Convert>
void convertTextProperty(Persistent& object, std::string_view name, const Convert& convert)
{
    const PropertyInfo* property = propertyOf(object, name, {PropertyKind::String, PropertyKind::WideString});
    if (!property)
        return;
    // The value is written back only when the conversion changed it. Any exception while reading
    // or setting is swallowed, so one property cannot stop the conversion of the whole form.
    try {
        const std::string text = property->text(object);
        const std::string converted = convert(text);
        if (converted != text)
            property->setText(object, converted);
    } catch (const std::exception&) {
    }
}

template <class Convert>
void convertLines(toolkit::Strings& lines, const Convert& convert)
{
    const std::vector<std::string> old = lines.lines();
    std::vector<std::string> converted;
    converted.reserve(old.size());
    for (const auto& line : old)
        converted.push_back(convert(line));
    // The list is reassigned only when some line changed, so an unchanged list is not rewritten.
    if (converted != old)
        lines.assign(converted);
}

// ItemIndex of a combo box (or any list with one), kept across a change of its items.
class KeptItemIndex {
public:
    // ItemIndex is captured at construction. restore writes it back only when it was 0 or more and
    // has since changed, because replacing the items or changing the style can reset the
    // selection.
    explicit KeptItemIndex(Persistent& object)
        : m_object(object)
        , m_property(propertyOf(object, "ItemIndex", {PropertyKind::Integer}))
    {
        if (m_property)
            m_index = m_property->ordinal(object);
    }
    void restore() const
    {
        if (!m_property || m_index < 0)
            return;
        try {
            if (m_property->ordinal(m_object) != m_index)
                m_property->setOrdinal(m_object, m_index);
        } catch (const std::exception&) {
        }
    }

private:
    Persistent& m_object;
    const PropertyInfo* m_property;
    std::int64_t m_index = -1;
};

template <class Convert>
void convertRows(toolkit::ListItems& rows, const Convert& convert)
{
    // Each row's caption and its sub-item lines are converted between beginUpdate and endUpdate. A
    // caption is set only when it differs.
    rows.beginUpdate();
    for (int i = 0; i < rows.count(); ++i) {
        toolkit::ListItem* row = rows.item(i);
        const std::string caption = convert(row->caption());
        if (caption != row->caption())
            row->setCaption(caption);
        convertLines(row->subItems(), convert);
    }
    rows.endUpdate();
}

template <class Convert>
void convertCollectionCaptions(toolkit::Collection& collection, std::string_view property, const Convert& convert)
{
    for (int i = 0; i < collection.count(); ++i)
        convertTextProperty(*collection.item(i), property, convert);
}

// The Style rules: drop-down combo styles become owner-drawn, standard list boxes too.
void changeStyle(Persistent& object)
{
    const PropertyInfo* style = propertyOf(object, "Style", {PropertyKind::Enumeration});
    if (!style || style->valueNames().empty())
        return;
    try {
        // The first value name of the enumeration identifies which enumeration it is. This tells
        // combo box styles from list box styles without checking the component's class.
        const std::string& first = style->valueNames().front();
        const std::int64_t value = style->ordinal(object);
        if (first == "csDropDown") {
            // Ordinal 0 becomes 4 and ordinal 2 becomes 3; any other ordinal returns without
            // change. The selection is kept across the change.
            const std::int64_t changed = value == 0 ? 4 : value == 2 ? 3 : value;
            if (changed == value)
                return;
            const KeptItemIndex selection(object);
            style->setOrdinal(object, changed);
            selection.restore();
        } else if (first == "lbStandard" && value == 0) {
            // In a list box style enumeration, only ordinal 0 changes, and it becomes 1.
            style->setOrdinal(object, 1);
        }
    } catch (const std::exception&) {
    }
}

} // namespace

TCodeConverter::TCodeConverter(Component* owner, TDesignType designType)
    : Component(owner)
    , m_designType(designType)
{
    auto read = [this](const config::CorvaneIni& settings) {
        m_systemCodePage = settings.SystemCodePage;
        m_uiCodePage = settings.UICodePage;
        m_dbCodePage = settings.DBCodePage;
        m_uiKind = settings.UIKind;
        m_dbKind = settings.DBKind;
    };
    // A server design reads the server settings, and any other design reads the client settings.
    if (m_designType == TDesignType::dtServer)
        read(config::TCorvaneIniS());
    else
        read(config::TCorvaneIniC());
    // The database kinds convert too: a GB interface on a Big5 database needs the library
    // although the interface itself needs none.
    if (m_uiKind != 0 || m_dbKind != 0)
        m_translator = std::make_unique<TTranslator>();
    // Interface kind 2 registers the Big5 fonts; any other kind registers the GB2312 fonts.
    useCodePageFonts(m_uiKind == 2 ? Big5Charset : GB2312Charset);
}

TCodeConverter::~TCodeConverter() = default;

const toolkit::PropertyTable& TCodeConverter::properties()
{
    static const toolkit::PropertyTable table =
        toolkit::PropertyTable::derive("TCodeConverter", Component::properties())
            .addEnum("DesignType", &TCodeConverter::DesignType, &TCodeConverter::setDesignType, {"dtClient", "dtServer"});
    return table;
}

std::string TCodeConverter::convertText(int kind, std::string_view text) const
{
    // ASCII is the same in every code page the library knows.
    if (!m_translator || isAscii(text))
        return std::string(text);
    // Any kind other than the two conversion kinds returns the text unchanged.
    if (kind == GBToBig5)
        return m_translator->GBtoBIG5(text);
    if (kind == Big5ToGB)
        return m_translator->BIG5toGB(text);
    return std::string(text);
}

Variant TCodeConverter::ConvertValue(int kind, const Variant& value) const
{
    // A kind that is not a conversion kind, a missing translator or a blank value returns the
    // input as it is.
    if ((kind != Big5ToGB && kind != GBToBig5) || !m_translator || value.isBlank())
        return value;
    switch (value.kind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
    case Variant::Kind::Dispatch:
        return value;
    case Variant::Kind::Array: {
        // Arrays are converted element by element, recursively, into a copy. An array with more
        // than two dimensions comes back as an unconverted copy.
        Variant result = value;
        if (value.dimensions() == 1) {
            for (std::int32_t i = value.lowBound(1); i <= value.highBound(1); ++i)
                result.at(i) = ConvertValue(kind, value.at(i));
        } else if (value.dimensions() == 2) {
            for (std::int32_t i = value.lowBound(1); i <= value.highBound(1); ++i)
                for (std::int32_t j = value.lowBound(2); j <= value.highBound(2); ++j)
                    result.at(i, j) = ConvertValue(kind, value.at(i, j));
        }
        return result;
    }
    case Variant::Kind::Text:
        return Variant(convertText(kind, *value.asText()));
    case Variant::Kind::WideText:
        // Wide text is narrowed to be converted and then widened back, so the result is still wide
        // text.
        return Variant(Variant(convertText(kind, value.toText())).toWideText());
    case Variant::Kind::Bool:
    case Variant::Kind::Integer:
    case Variant::Kind::Float:
    case Variant::Kind::DateTime:
        // Booleans, numbers and dates come back as text, not as their original kind.
        return Variant(convertText(kind, value.toText()));
    }
    return value;
}

Variant TCodeConverter::ToUIValue(const Variant& value) const
{
    return ConvertValue(m_uiKind, value);
}

Variant TCodeConverter::FromUIValue(const Variant& value) const
{
    try {
        // Values coming from the interface are converted only for interface kind 2, from Big5 back
        // to GB. Every other kind passes the value through, and a conversion that throws returns
        // the input.
        return ConvertValue(m_uiKind == 2 ? Big5ToGB : 0, value);
    } catch (const std::exception&) {
        return value;
    }
}

Variant TCodeConverter::FromDBValue(const Variant& value) const
{
    return ConvertValue(m_dbKind, value);
}

Variant TCodeConverter::ToDBValue(const Variant& value) const
{
    try {
        // This reverses FromDBValue, which uses the kind directly. Database kind 1 converts GB to
        // Big5, kind 2 converts Big5 to GB, and any other kind passes the value through; an
        // exception returns the input.
        return ConvertValue(m_dbKind == 1 ? GBToBig5 : m_dbKind == 2 ? Big5ToGB : 0, value);
    } catch (const std::exception&) {
        return value;
    }
}

std::string TCodeConverter::TextBig5ToGB(std::string_view text) const
{
    return convertText(Big5ToGB, text);
}

std::string TCodeConverter::TextGBToBig5(std::string_view text) const
{
    return convertText(GBToBig5, text);
}

void TCodeConverter::ApplyCodePageFont(int kind, toolkit::Font& font)
{
    int charset = 0;
    // Kinds 0, 1 and 4 take GB2312 and kinds 2 and 3 take Big5. Any other kind leaves the font
    // alone; otherwise the face is set to SimSun with the chosen charset.
    if (kind == 0 || kind == 1 || kind == 4)
        charset = GB2312Charset;
    else if (kind == 2 || kind == 3)
        charset = Big5Charset;
    else
        return;
    useCodePageFonts(charset);
    font.setName("SimSun");
    font.setCharset(charset);
}

void TCodeConverter::ConvertForm(toolkit::Form& form)
{
    // Nothing on the form is converted without a translator or with interface kind 0.
    if (!m_translator || m_uiKind == 0)
        return;
    const auto toUI = [this](const std::string& text) { return this->toUI(text); };
    // The title bar is drawn in the system's code page.
    if (m_systemCodePage == "950")
        form.setCaption(convertText(GBToBig5, form.caption()));
    convertTextProperty(form, "Hint", toUI);
    convertTextProperty(form, "ButtonHint", toUI);

    auto& application = toolkit::Application::instance();
    ApplyCodePageFont(m_uiKind, application.iconFont());
    ApplyCodePageFont(m_uiKind, application.hintFont());
    ApplyCodePageFont(m_uiKind, application.menuFont());
    // Hints off and on again, so that the hint window takes the new font.
    const bool showHint = application.showHint();
    application.setShowHint(false);
    application.setShowHint(showHint);

    // The reference goes null if the form is destroyed during the loop, and the loop then stops.
    // componentCount is read again on each pass.
    const toolkit::ComponentRef<toolkit::Form> alive(&form);
    for (int i = 0; alive && i < form.componentCount(); ++i) {
        Component& component = *form.component(i);
        convertComponent(component);
        if (auto* menu = dynamic_cast<toolkit::Menu*>(&component))
            menu->setOwnerDraw(true);
        // The per-class pass runs only for interface kind 2. It converts GB to Big5 directly
        // instead of through toUI.
        if (m_uiKind == 2)
            convertByClass(component);
    }
}

void TCodeConverter::convertComponent(Component& component)
{
    const auto toUI = [this](const std::string& text) { return this->toUI(text); };
    // Both font properties take the interface code page's font before the texts, lists and style
    // are handled.
    for (const char* name : {"Font", "TitleFont"}) {
        if (auto* font = objectOf<toolkit::Font>(component, name))
            ApplyCodePageFont(m_uiKind, *font);
    }
    for (const char* name : {"Caption", "Hint", "ButtonHint"})
        convertTextProperty(component, name, toUI);
    for (const char* name : {"Items", "Lines"}) {
        if (auto* lines = objectOf<toolkit::Strings>(component, name)) {
            const std::string text = lines->text();
            const std::string converted = toUI(text);
            // Items and Lines are converted as one text, and the selection is kept across setText
            // because replacing the items can reset ItemIndex.
            if (converted != text) {
                const KeptItemIndex selection(component);
                lines->setText(converted);
                selection.restore();
            }
        }
    }
    changeStyle(component);
    // Status-bar panels: each panel's text.
    if (auto* panels = objectOf<toolkit::Collection>(component, "Panels"))
        convertCollectionCaptions(*panels, "Text", toUI);
}

void TCodeConverter::convertByClass(Component& component)
{
    const auto toBig5 = [this](const std::string& text) { return convertText(GBToBig5, text); };
    if (component.inheritsFrom("TTabSet")) {
        if (auto* tabs = objectOf<toolkit::Strings>(component, "Tabs")) {
            const KeptItemIndex tabIndex(component); // TabIndex, when the tab set has one
            const std::string text = tabs->text();
            tabs->setText(toBig5(text));
            tabIndex.restore();
        }
    }
    if (auto* view = dynamic_cast<toolkit::ListView*>(&component)) {
        convertCollectionCaptions(view->columns(), "Caption", toBig5);
        convertRows(view->items(), toBig5);
    }
    if (component.inheritsFrom("TSelectPanel")) {
        // Through the published properties, so that the panel's setters update its
        // labels, check box and hints.
        if (auto* hints = objectOf<toolkit::Strings>(component, "ChildHints"))
            convertLines(*hints, toBig5);
        for (const char* words : {"BeginWords", "FinalWords"}) {
            if (auto* lines = objectOf<toolkit::Strings>(component, words))
                convertLines(*lines, toBig5);
        }
        convertTextProperty(component, "HintWord", toBig5);
        if (auto* columns = objectOf<toolkit::Collection>(component, "Columns"))
            convertCollectionCaptions(*columns, "Caption", toBig5);
        if (auto* rows = objectOf<toolkit::ListItems>(component, "Items"))
            convertRows(*rows, toBig5);
    }
    if (auto* combo = dynamic_cast<toolkit::ComboBox*>(&component)) {
        // Every combo box that is not simple becomes owner-drawn fixed. If that leaves nothing
        // selected while there are items, the first item is chosen.
        if (combo->style() != toolkit::ComboBoxStyle::Simple) {
            const KeptItemIndex selection(*combo);
            combo->setStyle(toolkit::ComboBoxStyle::OwnerDrawFixed);
            selection.restore();
            if (combo->itemIndex() < 0 && combo->items().count() > 0)
                combo->setItemIndex(0);
        }
    }
    if (component.inheritsFrom("TDBNavigator")) {
        if (auto* hints = objectOf<toolkit::Strings>(component, "Hints"))
            convertLines(*hints, toBig5);
    }
    if (auto* grid = dynamic_cast<toolkit::StringGrid*>(&component)) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            for (int col = 0; col < grid->colCount(); ++col) {
                const std::string cell = grid->cell(col, row);
                // Only cells and hints with non-ASCII bytes are rewritten, so plain cells are
                // never set again.
                if (!isAscii(cell))
                    grid->setCell(col, row, toBig5(cell));
                const std::string hint = grid->cellHint(col, row);
                if (!isAscii(hint))
                    grid->setCellHint(col, row, toBig5(hint));
            }
        }
    }
}

int TCodeConverter::ShowConvertedMessage(const std::string& text, toolkit::MsgDlgType type,
                                         toolkit::MsgDlgButtons buttons)
{
    // An empty text shows no box and returns 0.
    if (text.empty())
        return 0;
    toolkit::MessageBoxRequest request;
    request.text = text;
    // The old boxes measured GB texts short; the blanks keep the last characters clear of
    // the border.
    if (m_uiCodePage == "936" || m_systemCodePage == "936")
        request.text += "      ";
    request.kind = type;
    request.buttons = buttons;
    // A minimized owning form is restored first, and its caption becomes the title of the box.
    if (toolkit::Form* form = toolkit::ownerForm(*this)) {
        if (form->windowState() == toolkit::WindowState::Minimized)
            form->setWindowState(toolkit::WindowState::Normal);
        request.caption = form->caption();
        request.owner = form;
    }
    // A fresh font set for the interface kind supplies the box's font name and charset. For kind 0
    // this is SimSun with GB2312.
    toolkit::Font font;
    ApplyCodePageFont(m_uiKind, font);
    request.fontName = font.name();
    request.fontCharset = font.charset();
    return toolkit::DialogService::current().messageBox(request);
}

} // namespace corvane::module
