// Connects the framework's About and translations windows to their models:
// from then on commands -2, -5 and -6 show windows when the process runs a
// Qt application and stay on the console otherwise.
#pragma once

void plgPripojOknaFrameworkuQt();
