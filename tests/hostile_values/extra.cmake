# Every interchange of these tests goes through the strict EDIFACT syntax checker of the export tests.
