// The QNN runtime the night engines' register opens before the engine: a library that only has
// to load; nothing is bound in it.
