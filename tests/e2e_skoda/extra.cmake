# Every written interchange also goes through the strict EDIFACT syntax checker of the export tests.
