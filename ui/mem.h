// Large buffers in tracked blocks; every inconsistency is fatal.
#pragma once

void *Mget(unsigned short bytes);  // 0 or > 65520 asks for 65536 bytes
void Mfree(void *block);           // any pointer inside the block
void *Mcheck();
void Mfreeall();
