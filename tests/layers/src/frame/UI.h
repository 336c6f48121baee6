// Stands for the interface root.
