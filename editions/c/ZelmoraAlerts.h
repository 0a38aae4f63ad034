#pragma once

// Edition C's alert sheets, as plain functions over the shell's alert builder.
