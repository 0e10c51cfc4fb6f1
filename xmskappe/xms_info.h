// The XMS state screen.
#pragma once

// The tool's text buffer for hexadecimal digits (byte_in_hex).
extern char bAscii[10];

// Version, revision, and the largest free block and total free memory of
// the XMS 2 and the XMS 3 query in B, KB, MB and GB, on the working page.
// Pre: the screen is cleared and sXms holds fresh queries (the caller's).
void xms_info();
