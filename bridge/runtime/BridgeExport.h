// Marks what the bridge library exports; everything else stays hidden.
#pragma once

#define QVDBCSTD_API __attribute__((visibility("default")))
