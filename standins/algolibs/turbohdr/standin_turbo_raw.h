// Types of the Turbo RAW stand-in's signatures. The run records are opaque here.
#pragma once

typedef long (*TRProgressCallback)(long progress, long status, void* user);
