// The capture blur stand-in's records: none beyond plain arguments (the effect group is read as
// its first three words: mode, light strength, blur strength).
#pragma once
