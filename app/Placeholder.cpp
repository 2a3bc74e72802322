// Placeholder translation unit until the first module lands.
