// Connects the plug-in's windows to its models: from then on every result
// list, format choice, About, translations, installation, SQL change and
// import choice shows a window when the process runs a Qt application and
// stays on the console otherwise.
#pragma once

void plgPripojOknaQt();
