/*
 * Declares two calls that take no arguments and return nothing.
 */
#pragma once

void StatusLine();
void HelpLine();
