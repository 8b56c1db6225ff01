// Marks what the driver library exports; everything else stays hidden.
#pragma once

#define QVODBC_API __attribute__((visibility("default")))
