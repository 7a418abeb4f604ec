# Every VDA 4938 interchange of these tests goes through the strict EDIFACT syntax checker.
