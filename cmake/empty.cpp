// Lets a layer with no sources yet still build as a library.
