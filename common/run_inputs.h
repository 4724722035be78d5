// The files a run has read, known by device and inode, so that no file the run
// writes replaces one of them: not the script, a picture, the language file or
// the file inspected, under whatever name or link the output reaches it.
#pragma once

#include <string>

#include "common/platform.h"

namespace corvanta {

// Notes the file open as `fd`, read under the name `path`.
void note_input(int fd, const std::string& path);
// Notes the file `path` names, when it exists.
void note_input(const std::string& path);
// Forgets every input: a new run starts (run_program calls it).
void forget_inputs();

// Throws FatalError "'OUTPUT' is an input of this run; nothing was written"
// (or "'OUTPUT' is the input 'INPUT' of this run; ..." under another name) when `target` (the file about to be replaced, as platform::identify
// described it) is one of the inputs. `shown` names it as the user gave it.
void refuse_input_as_output(const std::string& shown, const platform::FileIdentity& target);

}  // namespace corvanta
