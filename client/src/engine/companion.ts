// Typed wrappers of the engine's companion operations.
export {};
