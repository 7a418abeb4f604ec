// Connects the plug-in's windows to its models: from then on every result
// list and format choice shows a window when the process runs a Qt
// application and stays on the console otherwise.
#pragma once

void plgPripojOknaQt();
