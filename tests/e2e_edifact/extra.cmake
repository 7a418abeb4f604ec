# Every interchange written in these tests also goes through the strict EDIFACT syntax checker.
