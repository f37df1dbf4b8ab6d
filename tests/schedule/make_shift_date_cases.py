#!/usr/bin/env python3
"""Writes shift_date_cases.tsv: ShiftDate's expected results, computed independently with
Python's datetime and calendar from the rule (months keep the day or take the month's last
day; weeks run Sunday to Saturday; a year and month moves by whole months).

    python3 make_shift_date_cases.py > shift_date_cases.tsv
"""
import calendar
import datetime
import random


def add_months(day, months):
    total = day.year * 12 + (day.month - 1) + months
    year, month = divmod(total, 12)
    month += 1
    return datetime.date(year, month, min(day.day, calendar.monthrange(year, month)[1]))


def shift(base, offset, unit, days, operation):
    if len(base) < 7:
        start = datetime.date(int(base[:4]), int(base[4:6]), 1)
        moved = add_months(start, offset)
        return f"{moved.year:04d}{moved.month:02d}"
    day = datetime.date(int(base[:4]), int(base[4:6]), int(base[6:8]))
    if unit == "1":
        moved = add_months(day, offset)
        if operation == "0":
            result = moved + datetime.timedelta(days=days)
        elif operation == "1":
            result = moved.replace(day=1)
        else:
            result = moved.replace(day=calendar.monthrange(moved.year, moved.month)[1])
    elif operation != "0":
        moved = day + datetime.timedelta(days=7 * offset)
        sunday = moved - datetime.timedelta(days=(moved.weekday() + 1) % 7)
        result = sunday if operation == "1" else sunday + datetime.timedelta(days=6)
    else:
        result = day + datetime.timedelta(days=7 * offset + days)
    return result.strftime("%Y%m%d")


def main():
    cases = [
        # The Part's own examples.
        ("20240131", 1, "1", 0, "0", "month end into a leap February"),
        ("20240131", 1, "1", 0, "2", "last day of the next month"),
        ("20240131", 1, "1", 0, "1", "first day of the next month"),
        ("20240515", 1, "0", 0, "1", "Sunday of next week"),
        ("20240515", 1, "0", 0, "2", "Saturday of next week"),
        ("20240515", 1, "0", -2, "0", "a week on, two days back"),
        ("202411", 3, "0", 0, "0", "a year and month three months on"),
        # Month ends and leap years.
        ("20230131", 1, "1", 0, "0", "month end into a common February"),
        ("20240229", 12, "1", 0, "0", "29 February a year on"),
        ("20240229", -12, "1", 0, "2", "last day of February a year back"),
        ("20240331", -1, "1", 0, "0", "31 March a month back"),
        ("19000228", 0, "1", 1, "0", "1900 is no leap year"),
        ("20000228", 0, "1", 1, "0", "2000 is one"),
        # Negative offsets and days.
        ("20240110", -2, "1", -15, "0", "two months and fifteen days back"),
        ("20240103", -1, "0", 0, "1", "Sunday of last week across the year end"),
        ("20231230", 1, "0", 0, "2", "Saturday of next week across the year end"),
        ("20231231", 0, "0", 0, "1", "a Sunday is its own week's first day"),
        ("20240106", 0, "0", 0, "2", "a Saturday is its own week's last day"),
        ("20241231", 0, "0", 999, "0", "999 days on"),
        ("20241231", 0, "0", -999, "0", "999 days back"),
        ("20240615", 99, "1", 0, "0", "99 months on"),
        ("20240615", -99, "0", 0, "0", "99 weeks back"),
        # Years and months.
        ("202401", -1, "1", 5, "2", "a year and month back over the year end"),
        ("202412", 1, "0", 0, "0", "December to January"),
    ]
    rng = random.Random(20261213)
    for i in range(120):
        start = datetime.date(1990, 1, 1) + datetime.timedelta(days=rng.randrange(0, 20000))
        base = start.strftime("%Y%m%d") if rng.random() < 0.9 else start.strftime("%Y%m")
        cases.append((base, rng.randint(-99, 99), rng.choice("01"), rng.randint(-999, 999), rng.choice("012"),
                      f"random {i + 1}"))
    print("# base\toffset\tunit\tdays\toperation\texpected\tdescription")
    for base, offset, unit, days, operation, desc in cases:
        print(f"{base}\t{offset}\t{unit}\t{days}\t{operation}\t{shift(base, offset, unit, days, operation)}\t{desc}")


if __name__ == "__main__":
    main()
