// The carrier as the door takes it: whether the caller is still there, asked after every wait,
// and the one way a lost carrier ends the visit.
#pragma once

// The carrier is gone: the visit ends without the goodbye. The trap (door/visit/exit.h) tells the
// sysop first. Does not return.
[[noreturn]] void CarrierLost();

// The carrier check of every wait and of every pass of the input loop: when the caller is gone
// (the board's hang-up signal, or the link's word: a hang-up, the end of its input, a failed or
// stalled write, DCD low) the visit ends through CarrierLost, once; a visit already ending as a
// lost carrier, or in the error reporter, goes on.
void CheckCarrier();

// From now on no lost carrier ends the visit: it is ending already, in its own way (the error
// reporter, an ending of the start-up or of the game that pauses on its message first). Their
// pauses still end at once when the caller goes.
void IgnoreCarrierFromNowOn();
