# The VDA 4938 interchanges go through the strict EDIFACT syntax checker of the export tests.
