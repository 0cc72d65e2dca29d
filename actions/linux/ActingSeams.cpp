/*
 * Holds the one set of seams the process shares, made at first use.
 */
#include "actions/linux/ActingSeams.h"

namespace quarrow {

TActingSeams& ActingSeams() {
  static TActingSeams seams;
  return seams;
}

}  // namespace quarrow
