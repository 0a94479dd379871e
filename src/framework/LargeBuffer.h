#pragma once
// A hint that a buffer of megabytes, about to be filled, would best be backed by huge pages.
// Fresh memory is mapped page by page on first touch, and on some machines each page fault
// is costly; for a playlist of 100,000 rows this saves thousands of them. Only a hint: the
// system may ignore it, and buffers under 4 MB are left alone.
#include <QtGlobal>

void AdviseLargeBuffer(void* data, qsizetype size);
