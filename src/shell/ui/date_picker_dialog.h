#pragma once

#include "shell/texts/shell_texts.h"

#include <QDate>
#include <QDialog>

#include <string>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QSpinBox;

namespace corvane::shell {

/// The date picker: a month calendar with its own year and month bar, so that a company
/// that writes Republic-of-China years (year − 1911) sees them in the bar and in the
/// chosen-date line. The answer is always an eight-digit Gregorian date.
class DatePickerDialog : public QDialog {
    Q_OBJECT
public:
    /// `baseDate`: "YYYYMMDD" to start on; any other text starts on today.
    DatePickerDialog(bool rocCalendar, const std::string& baseDate, ShellTexts texts = {}, QWidget* parent = nullptr);

    QDate date() const;
    void setDate(const QDate& date);
    /// The chosen date as eight digits.
    std::string dateText() const;
    bool rocCalendar() const { return m_roc; }

    /// The year as the bar shows it: "民国115年" or "2026年".
    QString yearText(int gregorianYear) const;
    /// "YYYYMMDD" as a date; an invalid date for anything else.
    static QDate parseDateText(const std::string& text);

    QCalendarWidget* calendar() const { return m_calendar; }
    QSpinBox* yearBox() const { return m_year; }

private:
    void showMonth(int year, int month);
    void updateChosen();

    bool m_roc;
    ShellTexts m_texts;
    QCalendarWidget* m_calendar = nullptr;
    QSpinBox* m_year = nullptr;
    QComboBox* m_month = nullptr;
    QLabel* m_chosen = nullptr;
};

} // namespace corvane::shell
