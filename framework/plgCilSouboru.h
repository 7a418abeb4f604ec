// Files written where a user said (a saved result list, downloaded language
// archives): what is already at that name decides how it is written.
#pragma once

#include <functional>
#include <string>

// Writes the bytes to `cesta`:
// - nothing there or a regular file: `nahradObycejny` writes it (whole, under a
//   temporary name renamed over the target);
// - a character device or a FIFO (/dev/null, /dev/stdout, a pipe): written through,
//   the node stays as it is; a FIFO nobody reads is an error at once, not a wait;
// - a symbolic link: refused, also when it points to a regular file (it would be
//   replaced by a file, or write wherever the link was made to point);
// - a folder, a block device, a socket: refused.
// Every refusal and failure is an EPlgError "Soubor nelze zapsat: <path> (<why>)".
void plgZapisNaCil(const std::string& cesta, const std::string& bajty,
                   const std::function<void(const std::string&, const std::string&)>& nahradObycejny);
