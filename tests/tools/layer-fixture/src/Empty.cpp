// A source for the libraries of the layer check's fixture; never compiled.
