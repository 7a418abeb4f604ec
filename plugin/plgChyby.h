// How errors leave the plug-in: as a failing COM result with the (mapped)
// message as error information, or, for errors outside a host call, through
// the process-wide handler that shows them with the host's ShowError.
#pragma once

#include <exception>
#include <string>

#include "host/Vodovi.h"
#include "host/com/ComTypes.h"

// Maps the message of the error (a framework text number becomes its text),
// sets it as the calling thread's error information and returns the result:
// the error's own HRESULT when it carries a failing one, else E_UNEXPECTED.
HRESULT plgChybaProHostitele(std::exception_ptr chyba);

// The message of an error as it is shown (mapped).
std::string plgTextChyby(std::exception_ptr chyba);

// Binds the process-wide handler of unhandled errors to a host slot (the
// plug-in object's current host); it stays installed after the call.
void plgNastavObsluhuChyb(const Vodovi* hostitel);
// Unbinds it when it is still bound to this slot (the object goes away).
void plgZrusObsluhuChyb(const Vodovi* hostitel);
// The handler: unlocks window drawing, shows the mapped message with the
// host's ShowError, or with the platform's error box when that fails or no
// host is at hand. A windowing layer calls it for errors of its event handlers.
void plgObsluzNeosetrenouChybu(std::exception_ptr chyba);
