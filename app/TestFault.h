// Faults made on purpose, so that crash reports can be checked from outside a
// published executable: VANTORIX_TEST_FAULT=segfault, abort or exception makes
// the player fault that way after its first frame (see CFrameCapture). Each
// fault happens inside a function of its own, which the report's backtrace
// names.
#pragma once

namespace orv::app
{
enum class ETestFault
{
	None,
	SegmentationFault,
	Abort,
	UncaughtException
};

//! The fault a VANTORIX_TEST_FAULT value asks for (None for anything else).
ETestFault parseTestFault(const char* value);

//! Writes through a null pointer.
void testFaultNullWrite();
//! Calls abort().
void testFaultAbort();
//! Throws an exception nobody catches.
void testFaultUncaughtException();

//! Makes `fault` happen (nothing for None).
void raiseTestFault(ETestFault fault);
} // namespace orv::app
