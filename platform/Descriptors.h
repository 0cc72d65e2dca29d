#pragma once

namespace quarrow {

// Grows this process's descriptor table to hold `count` descriptors at once. The kernel pays a
// grace period each time a table shared by several threads grows, so a program that is about to
// open descriptors on many threads widens it once while it still has one. A table never shrinks;
// where the limit on open files is lower, this does what the limit allows.
void WidenDescriptorTable(unsigned count);

}  // namespace quarrow
