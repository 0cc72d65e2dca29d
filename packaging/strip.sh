#!/bin/sh
# The strip the package's install runs: as Debian's own packaging strips programs, with the compiler's
# notes that no one reads at run time.
exec strip --remove-section=.comment --remove-section=.note "$@"
