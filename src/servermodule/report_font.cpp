#include "servermodule/report_font.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

namespace corvane::servermodule {

namespace {

// Higher is better: a face made for the very script ("... SC" or "... TC"), then a
// sans-serif face, and never a fixed-width one while another is there.
int score(const QString& family, bool traditional)
{
    int points = 0;
    const QString script = traditional ? QStringLiteral(" TC") : QStringLiteral(" SC");
    if (family.endsWith(script) || family.contains(script + " "))
        points += 8;
    if (family.contains("Sans", Qt::CaseInsensitive) || family.contains("Hei", Qt::CaseInsensitive))
        points += 4;
    if (family.contains("Mono", Qt::CaseInsensitive))
        points -= 6;
    if (family.contains("Bold", Qt::CaseInsensitive) || family.contains("Black", Qt::CaseInsensitive))
        points -= 2;
    return points;
}

} // namespace

QString reportFontFamily(const std::string& codePage)
{
    const bool traditional = codePage == "950";
    const QStringList families =
        QFontDatabase::families(traditional ? QFontDatabase::TraditionalChinese : QFontDatabase::SimplifiedChinese);
    QString best;
    int bestScore = 0;
    for (const QString& family : families) {
        const int points = score(family, traditional);
        if (best.isEmpty() || points > bestScore) {
            best = family;
            bestScore = points;
        }
    }
    return best.isEmpty() ? QGuiApplication::font().family() : best;
}

} // namespace corvane::servermodule
