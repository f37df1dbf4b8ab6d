/*
 * Maps the font names the forms ask for onto Chinese families installed on this machine, through
 * Qt's process-wide substitution table. useCodePageFonts picks the simplified or traditional
 * preference list, keeps the families the font database reports, and sets them as substitutes for
 * the SimSun names; the Ming names always get the traditional list. codePageFontFamily reports the
 * first family of the same lookup. Without a QGuiApplication the font database is not queried.
 */
#include "module/l10n/code_page_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

#include <optional>

namespace corvane::module {

namespace {

constexpr int GB2312Charset = 134;
constexpr int Big5Charset = 136;

// Song (Ming) style first, as SimSun is; then sans faces; then fonts that cover both sets.
const QStringList& preferredFamilies(int charset)
{
    static const QStringList simplified{"Noto Serif CJK SC", "Source Han Serif SC", "AR PL UMing CN",
                                        "Noto Sans CJK SC",  "Source Han Sans SC",  "WenQuanYi Zen Hei",
                                        "WenQuanYi Micro Hei", "Droid Sans Fallback"};
    static const QStringList traditional{"Noto Serif CJK TC", "Source Han Serif TC", "AR PL UMing TW",
                                         "Noto Sans CJK TC",  "Source Han Sans TC",  "WenQuanYi Zen Hei",
                                         "WenQuanYi Micro Hei", "Droid Sans Fallback"};
    // Any character set other than 136 gets the simplified list, so 0 or 1 fall back to GB.
    return charset == Big5Charset ? traditional : simplified;
}

QStringList installedFamilies(int charset)
{
    QStringList found;
    if (!QGuiApplication::instance())
        return found;
    const QStringList families = QFontDatabase::families();
    // Results keep the preference order, not the database's, so front() is the most preferred
    // installed family.
    for (const QString& family : preferredFamilies(charset)) {
        if (families.contains(family, Qt::CaseInsensitive))
            found << family;
    }
    return found;
}

void substitute(const QString& name, const QStringList& families)
{
    // Old substitutions are dropped first, so switching from 136 back to 134 keeps none of the
    // other set's families; an empty list leaves the name unsubstituted.
    QFont::removeSubstitutions(name);
    if (!families.isEmpty())
        QFont::insertSubstitutions(name, families);
}

} // namespace

void useCodePageFonts(int charset)
{
    if (!QGuiApplication::instance())
        return;
    // Normalised before the check, so 0 and 134 count as the same set and a repeated call returns
    // through the process-wide static.
    charset = charset == Big5Charset ? Big5Charset : GB2312Charset;
    static std::optional<int> current;
    if (current == charset)
        return;
    current = charset;
    const QStringList families = installedFamilies(charset);
    substitute(QStringLiteral("SimSun"), families);
    substitute(QStringLiteral("NSimSun"), families);
    substitute(QString::fromUtf8("宋体"), families);
    // The traditional faces always show traditional.
    const QStringList traditional = installedFamilies(Big5Charset);
    for (const char* name : {"MingLiU", "PMingLiU", "新細明體", "細明體"})
        substitute(QString::fromUtf8(name), traditional);
}

std::string codePageFontFamily(int charset)
{
    const QStringList families = installedFamilies(charset == Big5Charset ? Big5Charset : GB2312Charset);
    return families.isEmpty() ? std::string() : families.front().toStdString();
}

} // namespace corvane::module
