// Typed wrappers of the engine's prescriptions operations.
export {};
